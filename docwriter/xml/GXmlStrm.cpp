/*
 * Turns UTF-8 text into lines of XML and mends loose markup so that it can stand as element
 * content. The writer's methods append to one buffer, and the line-ending ones then call Written,
 * which passes a full buffer through HandOn to the attached file and sink in the chosen encoding.
 * CloseFile has to come last when something is attached, because the destructor closes the file
 * without handing on the rest. The free functions below the writer share the character, name and
 * reference checks at the top and keep no state between calls.
 */
#include "docwriter/xml/GXmlStrm.h"

#include <array>
#include <cerrno>
#include <cstring>

#include "docwriter/base/HtmlEscape.h"
#include "foundation/FileErrors.h"

namespace orl {

namespace {

// What a byte needs in element content: a control character XML forbids
// is written as U+FFFD, as the pages write it.
enum TByteClass : unsigned char { bcPlain, bcEscape, bcReplace, bcMulti };

// Builds the lookup table at compile time, one entry per byte value, so that the encoders decide
// with one array read per byte. The control test comes before the markup test, and tab, LF and CR
// fall through to bcPlain.
constexpr std::array<unsigned char, 256> MakeByteClasses() {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) {
        if (c >= 0x80)
            t[c] = bcMulti;
        else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            t[c] = bcReplace;
        else if (c == '"' || c == '&' || c == '\'' || c == '<' || c == '>')
            t[c] = bcEscape;
        else
            t[c] = bcPlain;
    }
    return t;
}
// The index has to be cast to unsigned char first: plain char may be signed, and a byte such as
// 0xE2 would then give a negative index.
constexpr std::array<unsigned char, 256> ByteClasses = MakeByteClasses();

// Length of the well-formed UTF-8 sequence at s[i] that encodes a character
// XML allows, with its code point; 0 when there is none.
std::size_t XmlCharAt(std::string_view s, std::size_t i, char32_t& cp) {
    // Works from the lead byte, which fixes the length and the smallest code point that length may
    // encode, then folds in six bits per continuation byte. E2 82 AC gives 0x2, then 0x82, then
    // 0x20AC, with length 3. After a result of 0, cp may be unset or half built, so callers test
    // the length first.
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len;
    char32_t min;
    if (b0 < 0x80) {
        cp = b0;
        const bool ok = b0 >= 0x20 || b0 == '\t' || b0 == '\n' || b0 == '\r';
        return ok ? 1 : 0;
    }
    // C0 and C1 are left out because they could start overlong forms of ASCII and nothing else;
    // lead bytes above F4 would pass 0x10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // Checked before the loop reads ahead, so a sequence cut off by the end of the text gives 0
    // and no byte past the end is read.
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms that the lead byte alone does not show: E0 80 80 decodes to 0, below
    // the minimum of 0x800 for three bytes.
    if (cp < min || cp > 0x10FFFF) return 0;
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    if (cp == 0xFFFE || cp == 0xFFFF) return 0;
    return len;
}

// Appends the character of a value at s[i] (a control character or a byte
// of 128 or more) by the rule of the pages (SourceSequenceAt): as it is, or
// as U+FFFD. Returns the bytes taken.
std::size_t AppendOtherChar(std::string& out, std::string_view s, std::size_t i) {
    // An ASCII byte here is a forbidden control character by the caller's promise, so it is
    // replaced without being looked at further. Passing an ordinary letter would replace it too.
    if (static_cast<unsigned char>(s[i]) < 0x80) {
        out += kReplacementChar;
        return 1;
    }
    const TSourceSequence seq = SourceSequenceAt(s, i);
    if (seq.Kept)
        out.append(s.substr(i, seq.Length));
    else
        out += kReplacementChar;
    // The callers step forward by this result, so their loops end only if it is at least 1.
    return seq.Length;
}

// The ranges follow the NameStartChar rule of XML 1.0, with the colon left out.
bool IsNameStartChar(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
    return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The length of the name at s[i] (no colon: comments declare no namespaces);
// 0 when none starts there.
std::size_t NameLength(std::string_view s, std::size_t i) {
    // The first character has to pass the stricter start test and later ones the wider test: "x1"
    // gives 2, "1x" gives 0. The length is tested before cp is used, since cp means nothing after
    // a failed decode. The result counts bytes, not characters.
    std::size_t p = i;
    char32_t cp;
    while (p < s.size()) {
        const std::size_t len = XmlCharAt(s, p, cp);
        if (len == 0 || !(p == i ? IsNameStartChar(cp) : IsNameChar(cp))) break;
        p += len;
    }
    return p - i;
}

// The length of a predefined entity or character reference at s[i] ("&"
// included); 0 when there is none.
std::size_t ReferenceLength(std::string_view s, std::size_t i) {
    static constexpr std::string_view Entities[] = {"&lt;", "&gt;", "&amp;", "&quot;", "&apos;"};
    const std::string_view rest = s.substr(i);
    for (std::string_view e : Entities)
        if (rest.substr(0, e.size()) == e) return e.size();
    // The shortest numeric reference, such as "&#9;", has four characters, so the reads of rest[1]
    // and rest[2] stay in range.
    if (rest.size() < 4 || rest[1] != '#') return 0;
    const bool hex = rest[2] == 'x';
    std::size_t p = hex ? 3 : 2;
    char32_t value = 0;
    const std::size_t start = p;
    // Eight digits at most keep the value within 32 bits, even for FFFFFFFF. A longer run leaves a
    // digit where ";" is expected and so counts as no reference, leading zeros included.
    while (p < rest.size() && p - start < 8) {
        const char c = rest[p];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        ++p;
    }
    // For "&#x41;" the digits start at 3 and p stops at 5, on the ";", so the result is 6. "&#;"
    // fails because p has not moved from start.
    if (p == start || p >= rest.size() || rest[p] != ';') return 0;
    // A reference may not bring in a character that XML forbids in plain form, so "&#0;" and
    // surrogates such as "&#xD800;" give 0 and their "&" is escaped by MakeWellFormedContent.
    const bool allowed = value == 0x9 || value == 0xA || value == 0xD || (value >= 0x20 && value <= 0xD7FF) ||
                         (value >= 0xE000 && value <= 0xFFFD) || (value >= 0x10000 && value <= 0x10FFFF);
    return allowed ? p + 1 : 0;
}

bool StartsWithXmlReserved(std::string_view name) {
    // Setting bit 0x20 folds ASCII upper case to lower case, so "xml", "XML" and "Xmlns" all
    // match. XML reserves names that begin this way.
    return name.size() >= 3 && (name[0] | 0x20) == 'x' && (name[1] | 0x20) == 'm' && (name[2] | 0x20) == 'l';
}

// A tag candidate of MakeWellFormedContent.
struct TTag {
    std::size_t Start;  // position of "<"
    std::size_t End;    // position after ">"
    enum { Open, Close, Empty } Kind;
    // A view into the text given to MakeWellFormedContent, valid while that text lives.
    std::string_view Name;
    // Decides the tag's fate in the output: paired tags are copied as markup, the others are
    // escaped along with the text around them.
    bool Paired = false;
};

std::string EncodeFor(TTextEncoding encoding, std::string_view utf8) {
    switch (encoding) {
    case TTextEncoding::Utf8: return std::string(utf8);
    case TTextEncoding::Utf16LE: return Utf8ToUtf16(utf8, false);
    case TTextEncoding::Utf16BE: return Utf8ToUtf16(utf8, true);
    case TTextEncoding::Ansi: return Utf8ToAnsi(utf8);
    }
    // Reached only when the value matches none of the enumerators; the text then stays UTF-8.
    return std::string(utf8);
}

// A piece handed on: with the two the parser may lag behind by and their
// copies, what the export's text holds at once. At half a megabyte they
// held some 2 MB of a small library's peak; at 64 KB the writer and the
// parser take as long (the parser's thread wakes more often, each time for
// as much work as it has to do).
constexpr std::size_t FlushSize = 1 << 16;

}  // namespace

// --- value encoding -------------------------------------------------------

void TXmlStreamWriter::AppendXmlEncodedValue(std::string& out, std::string_view value) {
    // Copies runs of plain bytes in one append and stops just for bytes that need work. For "a<b"
    // it appends "a", then "&lt;", then "b".
    const char* const data = value.data();
    const std::size_t n = value.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t run = i;
        while (run < n && ByteClasses[static_cast<unsigned char>(data[run])] == bcPlain) ++run;
        out.append(data + i, run - i);
        i = run;
        if (i >= n) break;
        const char c = data[i];
        switch (ByteClasses[static_cast<unsigned char>(c)]) {
        case bcEscape:
            switch (c) {
            case '"': out += "&quot;"; break;
            case '&': out += "&amp;"; break;
            case '\'': out += "&apos;"; break;
            case '<': out += "&lt;"; break;
            default: out += "&gt;"; break;
            }
            ++i;
            break;
        // Takes both bcReplace and bcMulti. A whole multi-byte character is consumed at once, so
        // the next run starts at a character boundary.
        default: i += AppendOtherChar(out, value, i); break;
        }
    }
}

std::string TXmlStreamWriter::GetXmlEncodedValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    AppendXmlEncodedValue(out, value);
    return out;
}

void TXmlStreamWriter::AppendXmlChars(std::string& out, std::string_view value) {
    std::size_t i = 0;
    while (i < value.size()) {
        const auto b = static_cast<unsigned char>(value[i]);
        // Markup characters pass unchanged here, which is the difference from
        // AppendXmlEncodedValue. MakeWellFormedContent relies on it to copy tags, and AddComment
        // to keep the comment's text readable.
        if (ByteClasses[b] == bcPlain || ByteClasses[b] == bcEscape) {
            out += value[i++];
            continue;
        }
        i += AppendOtherChar(out, value, i);
    }
}

// --- the writer -----------------------------------------------------------

TXmlStreamWriter::TXmlStreamWriter(bool standalone, bool writeProlog, TTextEncoding encoding)
    : FEncoding(encoding) {
    switch (encoding) {
    case TTextEncoding::Utf8: FPreamble = "\xEF\xBB\xBF"; break;
    case TTextEncoding::Utf16LE: FPreamble = "\xFF\xFE"; break;
    case TTextEncoding::Utf16BE: FPreamble = "\xFE\xFF"; break;
    case TTextEncoding::Ansi: break;
    }
    // Kept apart because HandOn empties FPreamble after the first piece, while Size still has to
    // count the mark.
    FPreambleSize = FPreamble.size();
    if (!writeProlog) return;
    const char* name = encoding == TTextEncoding::Utf8      ? "utf-8"
                       : encoding == TTextEncoding::Utf16LE ? "utf-16"
                                                            : "iso-8859-1";
    FBuffer += "<?xml version=\"1.0\" encoding=\"";
    FBuffer += name;
    FBuffer += "\" standalone=\"";
    FBuffer += standalone ? "yes" : "no";
    FBuffer += "\"?>\r\n";
}

TXmlStreamWriter::~TXmlStreamWriter() {
    if (FFile != nullptr) std::fclose(FFile);
}

void TXmlStreamWriter::AttachFile(const std::string& path) {
    // A file already attached gets the buffered text and is closed before the new one is opened,
    // so what was written up to here stays with the old file.
    if (FFile != nullptr) CloseFile();
    FFile = std::fopen(path.c_str(), "wb");
    if (FFile == nullptr) throw EFCreateError(path, errno);
    FFilePath = path;
    // A buffer that has already reached FlushSize goes out at once; a smaller one waits for later
    // lines or for CloseFile.
    Written();
}

void TXmlStreamWriter::AttachSink(TSink sink) {
    FSink = std::move(sink);
    Written();
}

void TXmlStreamWriter::CloseFile() {
    if (FFile == nullptr && !FSink) return;
    // Hands on whatever is left, however small. With a sink and no file this is the whole job, and
    // the sink stays attached.
    HandOn();
    if (FFile == nullptr) return;
    // Closing flushes the C library's own buffer, so a full disk may show up here for the first
    // time. FFile is cleared before the throw so that the destructor does not close the same
    // handle again.
    const bool closed = std::fclose(FFile) == 0;
    FFile = nullptr;
    if (!closed) throw EFCreateError(FFilePath, errno);
}

void TXmlStreamWriter::Written() {
    // The size is tested after a line is complete, so a piece may be larger than FlushSize: a
    // single line of 100,000 bytes goes out whole. With nothing attached the buffer just grows,
    // and Text, Bytes and SaveToFile can reach all of it.
    if ((FFile == nullptr && !FSink) || FBuffer.size() < FlushSize) return;
    HandOn();
}

void TXmlStreamWriter::HandOn() {
    // Every write ends a line, so the buffer never ends inside a character.
    // UTF-8 goes on as it is, without a copy of the piece.
    std::string encoded;
    if (FEncoding != TTextEncoding::Utf8) encoded = EncodeFor(FEncoding, FBuffer);
    // The mark is already in the target encoding, so it is put in front after the conversion.
    // Clearing it keeps it from appearing again before later pieces.
    if (!FPreamble.empty()) {
        encoded = FPreamble + (FEncoding == TTextEncoding::Utf8 ? FBuffer : encoded);
        FPreamble.clear();
    }
    const std::string_view bytes = encoded.empty() ? std::string_view(FBuffer) : std::string_view(encoded);
    // The file comes first: when the write falls short, the exception leaves before the sink sees
    // the piece and before the buffer is cleared.
    if (FFile != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), FFile) != bytes.size())
        throw EFCreateError(FFilePath, errno);
    // The view is valid just for this call, since the buffer is cleared right after; a sink that
    // needs the bytes later has to copy them. CloseFile on an empty buffer can pass an empty
    // piece.
    if (FSink) FSink(bytes);
    FFlushed += FBuffer.size();
    FBuffer.clear();
}

std::string TXmlStreamWriter::Bytes() const {
    if (FEncoding == TTextEncoding::Utf8) return FPreamble + FBuffer;
    return FPreamble + EncodeFor(FEncoding, FBuffer);
}

// Leaves the writer unchanged, so it can be called again or followed by more writing.
void TXmlStreamWriter::SaveToFile(const std::string& path) const {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) throw EFCreateError(path, errno);
    bool ok = std::fwrite(FPreamble.data(), 1, FPreamble.size(), f) == FPreamble.size();
    if (ok) {
        if (FEncoding == TTextEncoding::Utf8) {
            ok = std::fwrite(FBuffer.data(), 1, FBuffer.size(), f) == FBuffer.size();
        } else {
            const std::string bytes = EncodeFor(FEncoding, FBuffer);
            ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        }
    }
    // Saved before fclose, which may overwrite errno and hide the reason for the failed write.
    const int error = errno;
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) throw EFCreateError(path, ok ? errno : error);
}

void TXmlStreamWriter::WriteIndentation() {
    if (FCurrentIndentation > 0) FBuffer.append(static_cast<std::size_t>(FCurrentIndentation), ' ');
}

void TXmlStreamWriter::WriteValue(std::string_view s) {
    if (!s.empty()) FBuffer += s;
}

void TXmlStreamWriter::WriteEncodedValue(std::string_view s) {
    // Encoded straight into the buffer: a value that encodes to nothing
    // (forbidden characters only) adds nothing.
    AppendXmlEncodedValue(FBuffer, s);
}

void TXmlStreamWriter::WriteStringCRLF(std::string_view s) {
    WriteValue(s);
    FBuffer += "\r\n";
    Written();
}

void TXmlStreamWriter::WriteOpenTag(std::string_view name, std::string_view attr1, std::string_view attr2) {
    FBuffer += '<';
    FBuffer += name;
    if (!attr1.empty() || !attr2.empty()) {
        FBuffer += ' ';
        FBuffer += attr1;
        FBuffer += attr2;
    }
}

void TXmlStreamWriter::BeginElement(std::string_view name, std::string_view attr1, std::string_view attr2) {
    WriteIndentation();
    // Raised after the indentation is written, so the element's own line keeps the outer level: a
    // top-level tag starts at column 0 and its children at 2.
    FCurrentIndentation += 2;
    WriteOpenTag(name, attr1, attr2);
    FBuffer += ">\r\n";
    // EndElement writes this name back whole, so attributes belong in attr1 and attr2, not in the
    // name. The stack holds a copy, and the caller's text need not outlive the call.
    FActiveElements.emplace_back(name);
    Written();
}

void TXmlStreamWriter::EndElement() {
    // A call with nothing open writes nothing, which also keeps the indentation from dropping
    // below zero.
    if (FActiveElements.empty()) return;
    FCurrentIndentation -= 2;
    WriteIndentation();
    FBuffer += "</";
    FBuffer += FActiveElements.back();
    FBuffer += ">\r\n";
    FActiveElements.pop_back();
    Written();
}

void TXmlStreamWriter::AddElement(std::string_view name, std::string_view value, std::string_view attribute,
                                  bool encode) {
    if (value.empty()) return;
    WriteIndentation();
    WriteOpenTag(name, attribute, {});
    FBuffer += '>';
    if (encode)
        WriteEncodedValue(value);
    else
        WriteValue(value);
    FBuffer += "</";
    // The name may carry attributes after a blank, and the end tag must not repeat them: the name
    // "a b='1'" closes with "</a>".
    std::size_t nameEnd = 0;  // names are short: a plain loop beats a library search
    while (nameEnd < name.size() && name[nameEnd] != ' ') ++nameEnd;
    FBuffer.append(name.data(), nameEnd);
    FBuffer += ">\r\n";
    Written();
}

void TXmlStreamWriter::AddEmptyElement(std::string_view name, std::string_view attr1, std::string_view attr2) {
    WriteIndentation();
    WriteOpenTag(name, attr1, attr2);
    FBuffer += "/>\r\n";
    Written();
}

void TXmlStreamWriter::AddComment(std::string_view value) {
    WriteIndentation();
    FBuffer += "<!-- ";
    // A comment may hold neither "--" nor end in "-".
    std::string text;
    // Replacement comes first, so that the loop below looks at the final characters when it checks
    // for hyphens.
    AppendXmlChars(text, value);
    for (std::size_t i = 0; i < text.size(); ++i) {
        FBuffer += text[i];
        // A blank goes after a hyphen that is followed by another or ends the text: "a--b" becomes
        // "a- -b", and "a-" becomes "a- ".
        if (text[i] == '-' && (i + 1 == text.size() || text[i + 1] == '-')) FBuffer += ' ';
    }
    FBuffer += " -->\r\n";
    Written();
}

// --- splitting and mending comment markup -----------------------------------

bool SplitXmlElements(std::string_view text, std::vector<std::string>& names, std::vector<std::string>& values) {
    const auto trim = [](std::string_view s) {
        while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
        while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
        return s;
    };
    const auto firstWord = [](std::string_view s) { return s.substr(0, s.find(' ')); };

    // Scans tag by tag and keeps just one open element. "<a>x</a><b/>" gives the names "a" and "b"
    // with the values "x" and an empty string. While an element is open, other tags are passed
    // over and stay in its value as raw text.
    bool open = false;
    std::string_view openTag;
    std::size_t contentStart = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const std::size_t close = text.find('>', i + 1);
        const std::size_t nextOpen = text.find('<', i + 1);
        if (close == std::string_view::npos) return false;
        if (nextOpen != std::string_view::npos && nextOpen < close) return false;
        const std::string_view tag = trim(text.substr(i + 1, close - i - 1));
        if (!tag.empty()) {
            if (tag.front() == '/') {
                if (!open) return false;
                // Compared with the first word of the open tag, since openTag still holds the
                // attributes. An end tag of another name belongs to the content and is skipped.
                if (tag.substr(1) == firstWord(openTag)) {
                    names.emplace_back(openTag);
                    values.emplace_back(text.substr(contentStart, i - contentStart));
                    open = false;
                }
            } else if (!open) {
                if (tag.back() == '/') {
                    names.emplace_back(tag.substr(0, tag.size() - 1));
                    values.emplace_back();
                } else {
                    openTag = tag;
                    contentStart = close + 1;
                    open = true;
                }
            }
        }
        i = close + 1;
    }
    return !open;
}

bool IsWellFormedTagText(std::string_view tag) {
    // Reads the name, then loops over attributes in the order blanks, name, "=", quoted value; any
    // step that does not fit gives false. Trailing blanks are accepted.
    std::size_t p = NameLength(tag, 0);
    if (p == 0 || StartsWithXmlReserved(tag.substr(0, p))) return false;
    std::vector<std::string_view> seen;
    while (p < tag.size()) {
        const std::size_t spaceStart = p;
        while (p < tag.size() && IsXmlSpace(tag[p])) ++p;
        if (p == tag.size()) return true;
        if (p == spaceStart) return false;  // attributes are set apart by blanks
        const std::size_t nameLen = NameLength(tag, p);
        if (nameLen == 0) return false;
        const std::string_view attrName = tag.substr(p, nameLen);
        if (StartsWithXmlReserved(attrName)) return false;
        // XML forbids the same attribute twice in a tag. A linear search does for the few
        // attributes a tag carries.
        for (std::string_view s : seen)
            if (s == attrName) return false;
        seen.push_back(attrName);
        p += nameLen;
        while (p < tag.size() && IsXmlSpace(tag[p])) ++p;
        if (p == tag.size() || tag[p] != '=') return false;
        ++p;
        while (p < tag.size() && IsXmlSpace(tag[p])) ++p;
        if (p == tag.size() || (tag[p] != '"' && tag[p] != '\'')) return false;
        const char quote = tag[p++];
        const std::size_t end = tag.find(quote, p);
        if (end == std::string_view::npos) return false;
        for (std::size_t k = p; k < end; ++k) {
            if (tag[k] == '<') return false;
            if (tag[k] == '&') {
                const std::size_t len = ReferenceLength(tag, k);
                if (len == 0) return false;
                // Moves to the reference's last character, as the loop adds the final step. A
                // reference holds no quote character, so k does not pass end.
                k += len - 1;
            }
        }
        p = end + 1;
    }
    return true;
}

std::string MakeWellFormedContent(std::string_view text) {
    // Find the tag candidates and pair start with end tags.
    std::vector<TTag> tags;
    std::vector<std::size_t> stack;
    for (std::size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i + 1)) {
        const std::size_t close = text.find('>', i + 1);
        if (close == std::string_view::npos) break;
        const std::size_t nextOpen = text.find('<', i + 1);
        // This "<" meets another "<" before any ">", so it is no tag and the search resumes at the
        // next one. In "a < b <c>" the first is skipped and "<c>" is examined. When no further "<"
        // exists, npos is larger than close and the test lets the tag through.
        if (nextOpen < close) continue;
        std::string_view inner = text.substr(i + 1, close - i - 1);
        TTag tag{i, close + 1, TTag::Open, {}, false};
        if (!inner.empty() && inner.front() == '/') {
            inner.remove_prefix(1);
            while (!inner.empty() && IsXmlSpace(inner.back())) inner.remove_suffix(1);
            // An end tag holds a name and optional trailing blanks, nothing else. Candidates that
            // fail are not recorded and so end up as escaped text.
            if (NameLength(inner, 0) != inner.size() || inner.empty()) continue;
            tag.Kind = TTag::Close;
            tag.Name = inner;
        } else if (!inner.empty() && inner.back() == '/') {
            inner.remove_suffix(1);
            if (!IsWellFormedTagText(inner)) continue;
            tag.Kind = TTag::Empty;
            tag.Name = inner.substr(0, NameLength(inner, 0));
            // An empty element needs no partner and never enters the stack.
            tag.Paired = true;
        } else {
            if (!IsWellFormedTagText(inner)) continue;
            tag.Name = inner.substr(0, NameLength(inner, 0));
        }
        tags.push_back(tag);
        const std::size_t index = tags.size() - 1;
        if (tag.Kind == TTag::Open) {
            stack.push_back(index);
        } else if (tag.Kind == TTag::Close) {
            // Close the innermost open element of that name; elements opened
            // inside it and never closed stay text.
            for (std::size_t k = stack.size(); k-- > 0;) {
                if (tags[stack[k]].Name != tag.Name) continue;
                tags[stack[k]].Paired = true;
                tags[index].Paired = true;
                // For "<a><b></a></b>", "</a>" matches at k = 0 and the stack becomes empty, so
                // "b" is forgotten and the later "</b>" finds no partner. Only "<a>" and "</a>"
                // stay markup, which keeps the kept tags properly nested.
                stack.resize(k);
                break;
            }
        }
        i = close;
    }

    std::string out;
    // An eighth more than the input leaves room for some entities before the string has to grow.
    out.reserve(text.size() + text.size() / 8);
    std::size_t pos = 0;
    const auto appendText = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to;) {
            const char c = text[k];
            if (c == '&') {
                // Existing references are copied as they are, so "&lt;" is not escaped a second
                // time, while the "&" in "a & b" becomes "&amp;". The look-ahead may read past to,
                // but a reference contains no "<" and so cannot run into the kept tag that starts
                // there.
                const std::size_t len = ReferenceLength(text, k);
                if (len > 0) {
                    out.append(text.substr(k, len));
                    k += len;
                } else {
                    out += "&amp;";
                    ++k;
                }
            } else if (c == '<') {
                out += "&lt;";
                ++k;
            } else if (c == '>') {
                out += "&gt;";
                ++k;
            } else {
                char32_t cp;
                const std::size_t len = XmlCharAt(text, k, cp);
                if (len > 0) {
                    out.append(text.substr(k, len));
                    k += len;
                } else {
                    k += AppendOtherChar(out, text, k);
                }
            }
        }
    };
    // The tags are in text order and do not overlap, so one pass suffices: the text before each
    // paired tag is escaped, then the tag is copied. Unpaired tags are skipped without moving pos,
    // which leaves them to the next appendText.
    for (const TTag& tag : tags) {
        if (!tag.Paired) continue;
        appendText(pos, tag.Start);
        // IsWellFormedTagText does not check attribute values for forbidden characters or broken
        // UTF-8, so they are replaced here while quotes and brackets stay.
        TXmlStreamWriter::AppendXmlChars(out, text.substr(tag.Start, tag.End - tag.Start));
        pos = tag.End;
    }
    appendText(pos, text.size());
    return out;
}

}  // namespace orl
