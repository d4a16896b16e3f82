/*
 * Parses ini text into a list of sections, each a list of lines, and turns that back into text.
 * Loading sorts the trimmed lines into keys, plain text and comments. Lookups go through hash
 * indexes by upper-case name that hold iterators into the lists, so an element and its index entry
 * must come and go together. Number reads pass through ReadNumber, which notes the values it
 * cannot use; integer and boolean writes end in WriteString, which picks the place of a new key.
 * Nothing reaches the disk before UpdateFile or SaveLines.
 */
#include "foundation/MemIniFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "foundation/Virelan.FileUtils.h"

namespace orl {
namespace {

// Each CR or LF becomes a blank of its own, so a CRLF leaves two. A break left in would split the
// entry into two lines at the next load.
std::string SingleLine(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

// Integer text as the platform's conversion reads it: leading blanks, a sign,
// decimal digits or "$"/"0x" followed by hexadecimal digits, nothing after.
bool ParseInt(const std::string& text, int& value) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16, ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16, i += 2;
    }
    // Blank text, a bare sign, "$" or "0x" without digits all end here.
    if (i >= text.size()) return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v * base + d;
        // Stopping past 32 bits keeps v from overflowing however many digits follow. Decimal text
        // is held to the int range further down: 4294967295 passes here and is refused there.
        if (v > 0xFFFFFFFFLL) return false;
    }
    if (base == 16) {
        // Hexadecimal texts cover the whole 32-bit pattern ($FFFFFFFF is -1).
        value = static_cast<int>(static_cast<unsigned int>(v));
        if (negative) value = -value;
        return true;
    }
    // Negated before the range check, so that -2147483648 is accepted although 2147483648 is not.
    if (negative) v = -v;
    if (v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace

TMemIniFile::TMemIniFile(std::string fileName) : FFileName(std::move(fileName)) { Load(); }

TMemIniFile::TMemIniFile(std::string fileName, std::string_view bytes) : FFileName(std::move(fileName)) {
    std::string text;
    try {
        text = DecodeText(bytes, FEncoding);
    } catch (const EEncodingError& e) {
        // Raised anew to name the file, which the decoder is not told; control characters in the
        // name are shown as hex.
        throw EEncodingError("Cannot read file \"" + ControlCharsAsHex(FFileName) + "\". " + e.Message());
    }
    Load(SplitTextLines(text));
}

void TMemIniFile::Load() {
    // With no name or no such file the object stays empty and FEncoding keeps its default.
    if (FFileName.empty() || !FileExists(FFileName)) return;
    Load(LoadStringsFromFile(FFileName, &FEncoding));
}

void TMemIniFile::Load(const std::vector<std::string>& rawLines) {
    TSection* current = nullptr;
    TEntries* lines = nullptr;  // where the lines of the current section go
    // Without this, each load and save would add one more empty line per section. A comment with
    // text stops the loop, so empty lines above it stay.
    const auto dropTrailingEmptyLines = [](TEntries* entries) {
        // GetStrings ends each section with one empty line of its own.
        while (entries && !entries->empty() && entries->back().Kind == TLineKind::Comment &&
               entries->back().Name.empty())
            entries->pop_back();
    };
    for (const auto& raw : rawLines) {
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == ';') {
            // An empty line is kept as a Comment with an empty Name, which is how later code tells
            // it from a comment with text.
            if (lines) lines->push_back({line, {}, TLineKind::Comment});
            else FLeadingComments.push_back(line);
            continue;
        }
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            dropTrailingEmptyLines(lines);
            const std::string name = Trim(line.substr(1, line.size() - 2));
            current = FindSection(name);  // a repeated section adds to the first
            if (!current) current = &AddSection(name);
            lines = &current->Entries;
            continue;
        }
        if (!current) continue;
        // The first "=" splits the line, so "a=b=c" gives the name "a" and the value "b=c". A line
        // without one is not entered in Keys, so lookups by name do not find it.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            current->Entries.push_back({line, {}, TLineKind::Text});
        else
            AddKey(*current, current->Entries.end(),
                   {Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), TLineKind::Key});
    }
    dropTrailingEmptyLines(lines);
}

const TMemIniFile::TSection* TMemIniFile::FindSection(const std::string& name) const {
    const auto it = FSectionIndex.find(AsciiUpperCase(name));
    return it == FSectionIndex.end() ? nullptr : &*it->second;
}

TMemIniFile::TSection* TMemIniFile::FindSection(const std::string& name) {
    return const_cast<TSection*>(std::as_const(*this).FindSection(name));
}

// Callers look the name up first: emplace would leave an existing index entry as it is, and the
// new section could not be found. The iterator stored stays valid while other sections come and
// go.
TMemIniFile::TSection& TMemIniFile::AddSection(const std::string& name) {
    FSections.push_back(TSection{name, {}, {}, {}, 0});
    FSectionIndex.emplace(AsciiUpperCase(name), std::prev(FSections.end()));
    return FSections.back();
}

TMemIniFile::TEntries::iterator TMemIniFile::FindEntry(TSection& section, const std::string& ident) {
    const auto it = section.Keys.find(AsciiUpperCase(ident));
    // front() relies on no key being left with an empty vector, which DeleteKey sees to.
    return it == section.Keys.end() ? section.Entries.end() : it->second.front();
}

const TMemIniFile::TEntry* TMemIniFile::FindEntry(const TSection& section, const std::string& ident) {
    const auto it = section.Keys.find(AsciiUpperCase(ident));
    return it == section.Keys.end() ? nullptr : &*it->second.front();
}

// Inserts the entry and indexes it in one step; the key is taken before the entry is moved from.
// Load appends at the end, so repeated keys line up in file order: after "A=1" and "a=2",
// Keys["A"] holds both and reads give 1.
void TMemIniFile::AddKey(TSection& section, TEntries::iterator at, TEntry entry) {
    const std::string key = AsciiUpperCase(entry.Name);
    if (entry.Floating) ++section.FloatingCount;
    section.Keys[key].push_back(section.Entries.insert(at, std::move(entry)));
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& ident,
                                    const std::string& defaultValue) const {
    const TSection* s = FindSection(section);
    const TEntry* e = s ? FindEntry(*s, ident) : nullptr;
    return e ? e->Value : defaultValue;
}

int TMemIniFile::ReadNumber(const std::string& section, const std::string& ident, int defaultValue, int min, int max,
                            const std::string& expected) const {
    const std::string text = ReadString(section, ident, "");
    int value;
    // A missing key and an empty value look alike here; both give the default without a note.
    if (text.empty()) return defaultValue;
    if (ParseInt(text, value) && value >= min && value <= max) return value;
    // Read as the default all the same, but not in silence: the caller can
    // say which key held what.
    const std::string note = "Value not understood: [" + section + "] " + ident + "=" + text + " in " + FFileName +
                             " (expected " + expected + "); the default " + std::to_string(defaultValue) +
                             " is used";
    // Whole sentences are compared, so the same read repeated leaves one note. The const reads do
    // change this mutable list.
    if (std::find(FUnreadValues.begin(), FUnreadValues.end(), note) == FUnreadValues.end())
        FUnreadValues.push_back(note);
    return defaultValue;
}

int TMemIniFile::ReadInteger(const std::string& section, const std::string& ident, int defaultValue) const {
    return ReadNumber(section, ident, defaultValue, INT_MIN, INT_MAX, "a whole number");
}

int TMemIniFile::ReadInteger(const std::string& section, const std::string& ident, int defaultValue, int min, int max,
                             const std::string& meaning) const {
    return ReadNumber(section, ident, defaultValue, min, max,
                      std::to_string(min) + " to " + std::to_string(max) + ": " + meaning);
}

// "2" and "-1" read as true, while "yes" gives the default and leaves a note.
bool TMemIniFile::ReadBool(const std::string& section, const std::string& ident, bool defaultValue) const {
    // Any integer other than 0 is true, as files have always had it.
    return ReadNumber(section, ident, defaultValue ? 1 : 0, INT_MIN, INT_MAX, "0 or 1") != 0;
}

// An existing key keeps its line and changes its value. A new one goes right after LastWritten or,
// with none, floats at the end until a key that has a place is written. In a section holding only
// C, writing A, B and then C gives first C, A, B and at last A, B, C.
void TMemIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
    const std::string sectionName = SingleLine(section), name = SingleLine(ident);
    TSection* s = FindSection(sectionName);
    if (!s) s = &AddSection(sectionName);
    TEntries& entries = s->Entries;
    if (const auto e = FindEntry(*s, name); e != entries.end()) {
        e->Value = SingleLine(value);
        s->LastWritten = name;
        if (e->Floating || s->FloatingCount == 0) return;
        // Keys written before this one that had no place yet go right above
        // it, and above the comment lines that speak of it.
        TEntries floating;
        for (auto it = entries.begin(); it != entries.end();) {
            // Taken before the splice, which moves the node to the other list, where ++it would
            // then go on.
            const auto next = std::next(it);
            if (it->Floating) {
                it->Floating = false;
                floating.splice(floating.end(), entries, it);
            }
            it = next;
        }
        // An empty line ends this walk, so only comments directly above the key stay attached to
        // it.
        auto at = e;
        while (at != entries.begin() && std::prev(at)->Kind == TLineKind::Comment && !std::prev(at)->Name.empty())
            --at;
        // Splicing moves the nodes themselves, so the iterators in Keys stay valid.
        entries.splice(at, floating);
        s->FloatingCount = 0;
        return;
    }
    TEntry entry{name, SingleLine(value), TLineKind::Key, true};
    auto at = entries.end();
    // LastWritten may name a key deleted since. FindEntry then gives end(), and the new key floats
    // as a first one does.
    if (const auto last = s->LastWritten.empty() ? entries.end() : FindEntry(*s, s->LastWritten);
        last != entries.end()) {
        at = std::next(last);
        // After a floating key the new one must float too, or the two would be parted when the
        // first gets its place.
        entry.Floating = last->Floating;
    }
    AddKey(*s, at, std::move(entry));
    s->LastWritten = name;
}

void TMemIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
    WriteString(section, ident, std::to_string(value));
}

void TMemIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

std::vector<std::string> TMemIniFile::ReadSections() const {
    std::vector<std::string> names;
    for (const auto& s : FSections) names.push_back(s.Name);
    return names;
}

// Names come in file order, a repeated key once for each of its lines; an unknown section gives an
// empty list.
std::vector<std::string> TMemIniFile::ReadSection(const std::string& section) const {
    std::vector<std::string> names;
    if (const TSection* s = FindSection(section))
        for (const auto& e : s->Entries)
            if (e.Kind == TLineKind::Key) names.push_back(e.Name);
    return names;
}

std::vector<std::string> TMemIniFile::ReadSectionValues(const std::string& section) const {
    std::vector<std::string> lines;
    if (const TSection* s = FindSection(section))
        for (const auto& e : s->Entries)
            if (e.Kind != TLineKind::Comment) lines.push_back(e.Kind == TLineKind::Key ? e.Name + "=" + e.Value : e.Name);
    return lines;
}

namespace {

void Fill(TStringList& strings, const std::vector<std::string>& lines) {
    strings.Clear();
    for (const auto& line : lines) strings.Add(line);
}

}  // namespace

void TMemIniFile::ReadSections(TStringList& strings) const { Fill(strings, ReadSections()); }

void TMemIniFile::ReadSection(const std::string& section, TStringList& strings) const {
    Fill(strings, ReadSection(section));
}

void TMemIniFile::ReadSectionValues(const std::string& section, TStringList& strings) const {
    Fill(strings, ReadSectionValues(section));
}

bool TMemIniFile::SectionExists(const std::string& section) const { return FindSection(section) != nullptr; }

bool TMemIniFile::ValueExists(const std::string& section, const std::string& ident) const {
    const TSection* s = FindSection(section);
    return s && FindEntry(*s, ident);
}

// The list node goes first, since its iterator is read from the index entry. Repeated sections
// were merged on loading, so the lines of all of them go.
void TMemIniFile::EraseSection(const std::string& section) {
    const auto it = FSectionIndex.find(AsciiUpperCase(section));
    if (it == FSectionIndex.end()) return;
    FSections.erase(it->second);
    FSectionIndex.erase(it);
}

void TMemIniFile::DeleteKey(const std::string& section, const std::string& ident) {
    TSection* s = FindSection(section);
    if (!s) return;
    const auto key = s->Keys.find(AsciiUpperCase(ident));
    if (key == s->Keys.end()) return;
    // Only the first of repeated keys goes, and the next becomes the one read: with "A=1" and
    // "A=2", deleting A leaves 2. The list node is erased while the vector still holds its
    // iterator.
    std::vector<TEntries::iterator>& same = key->second;
    // The count must match the entries marked Floating, as WriteString skips its scan when it is
    // 0.
    if (same.front()->Floating) --s->FloatingCount;
    s->Entries.erase(same.front());
    same.erase(same.begin());
    if (same.empty()) s->Keys.erase(key);
}

std::vector<std::string> TMemIniFile::GetStrings() const {
    std::vector<std::string> lines = FLeadingComments;
    for (const auto& s : FSections) {
        lines.push_back("[" + s.Name + "]");
        for (const auto& e : s.Entries) lines.push_back(e.Kind == TLineKind::Key ? e.Name + "=" + e.Value : e.Name);
        // Load drops this line again when the text is read back.
        lines.emplace_back();
    }
    return lines;
}

void TMemIniFile::UpdateFile() { SaveLines(FEncoding, true); }

// Lines, encoding and mark flag must be those UpdateFile passes on, or the two would differ.
std::string TMemIniFile::FileBytes() const { return EncodeText(JoinLinesCrLf(GetStrings()), FEncoding, true); }

void TMemIniFile::SaveLines(TTextEncoding encoding, bool writeBom) const {
    SaveStringsToFile(FFileName, GetStrings(), encoding, writeBom);
}

int NumberedKeyIndex(std::string_view key, std::string_view prefix) {
    // A key no longer than the prefix is refused first, so digits[0] exists below.
    if (key.size() <= prefix.size() || !SameTextAscii(key.substr(0, prefix.size()), prefix)) return 0;
    const std::string_view digits = key.substr(prefix.size());
    // Nine digits at most keep n within an int. Refusing a leading zero gives each number one
    // spelling: with the prefix "Dir", "dir12" gives 12 and "Dir012" gives 0.
    if (digits.size() > 9 || digits[0] == '0') return 0;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace orl
