#include "foundation/TextEncoding.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

namespace orl {

namespace {

// Length of the text's leading run of ASCII bytes, eight bytes at a time:
// nearly all of a source file is ASCII.
std::size_t AsciiRunLength(std::string_view s) noexcept {
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        if ((word & 0x8080808080808080ull) != 0) break;
    }
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    return i;
}

}  // namespace

// Every source line is counted, nearly all of it ASCII: eight such bytes are
// taken at once.
namespace {

// Continuation bytes (10xxxxxx) among the eight bytes of W.
inline int ContinuationBytes(std::uint64_t w) noexcept {
    const std::uint64_t marks = w & ~(w << 1) & 0x8080808080808080ull;  // bit 7 set, bit 6 clear
    return static_cast<int>(((marks >> 7) * 0x0101010101010101ull) >> 56);
}

}  // namespace

int Utf8CharCount(std::string_view s) noexcept {
    // Every byte but a continuation byte starts a character; eight at a time,
    // the last bytes from the word that ends with them.
    const std::size_t size = s.size();
    int n = static_cast<int>(size);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        if ((word & 0x8080808080808080ull) != 0) n -= ContinuationBytes(word);
    }
    if (i == size) return n;
    if (std::endian::native == std::endian::little && size >= 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + size - 8, 8);
        return n - ContinuationBytes(word >> (8 * (8 - (size - i))) << (8 * (8 - (size - i))));
    }
    for (; i < size; ++i) n -= (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
    return n;
}

namespace {

// Unicode code points of the Windows-1252 bytes 0x80 to 0xFF. The five bytes
// the code page leaves undefined map to the C1 control with the same number,
// as the platform's own conversion does.
constexpr std::array<char32_t, 128> MakeCp1252Table() {
    std::array<char32_t, 128> t{};
    constexpr char32_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    for (int i = 0; i < 32; ++i) t[i] = high[i];
    for (int i = 32; i < 128; ++i) t[i] = 0x80 + i;
    return t;
}
constexpr auto Cp1252 = MakeCp1252Table();

// Decodes one UTF-8 sequence at text[i]; returns its length, 0 when broken
// (overlong forms, surrogates and values above U+10FFFF count as broken).
std::size_t NextUtf8(std::string_view text, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t len;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > text.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

void AppendCodePoint(std::string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendCp1252(std::string& out, unsigned char byte) {
    if (byte < 0x80)
        out += static_cast<char>(byte);
    else
        AppendCodePoint(out, Cp1252[byte - 0x80]);
}

void AppendCp1252Text(std::string& out, std::string_view ansi) {
    for (unsigned char b : ansi) AppendCp1252(out, b);
}

void AppendUtf8Checked(std::string& out, std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Copy the longest run of well-formed text in one go.
        std::size_t run = i;
        char32_t cp;
        while (run < bytes.size()) {
            const std::size_t n = NextUtf8(bytes, run, cp);
            if (n == 0) break;
            run += n;
        }
        out.append(bytes.data() + i, run - i);
        i = run;
        if (i < bytes.size()) AppendCp1252(out, static_cast<unsigned char>(bytes[i++]));
    }
}

TTextEncoding DetectEncoding(std::string_view bytes, std::size_t& bomLength) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bomLength = 3;
        return TTextEncoding::Utf8;
    }
    if (bytes.substr(0, 2) == "\xFF\xFE") {
        bomLength = 2;
        return TTextEncoding::Utf16LE;
    }
    if (bytes.substr(0, 2) == "\xFE\xFF") {
        bomLength = 2;
        return TTextEncoding::Utf16BE;
    }
    bomLength = 0;
    return TTextEncoding::Ansi;
}

namespace {
bool HasNonAscii(std::string_view text) { return AsciiRunLength(text) < text.size(); }
}  // namespace

namespace {

// The body's text in UTF-8 when it must be converted; nothing when it reads
// as it is (UTF-8, or ASCII, which reads the same in Windows-1252).
std::optional<std::string> ConvertedBody(std::string_view body, TTextEncoding& encoding) {
    switch (encoding) {
        case TTextEncoding::Utf8:
            if (!IsValidUtf8(body)) throw EEncodingError("Invalid UTF-8 byte sequence");
            return std::nullopt;
        case TTextEncoding::Utf16LE:
            return Utf16ToUtf8(body, false);
        case TTextEncoding::Utf16BE:
            return Utf16ToUtf8(body, true);
        case TTextEncoding::Ansi:
            break;
    }
    if (!HasNonAscii(body)) return std::nullopt;
    // Many sources are UTF-8 without a mark. Non-ASCII text that is valid
    // UTF-8 is practically never meant as Windows-1252, so read it as UTF-8.
    if (IsValidUtf8(body)) {
        encoding = TTextEncoding::Utf8;
        return std::nullopt;
    }
    return AnsiToUtf8(body);
}

}  // namespace

std::string DecodeText(std::string_view bytes, TTextEncoding& encoding) {
    std::size_t bom = 0;
    encoding = DetectEncoding(bytes, bom);
    const std::string_view body = bytes.substr(bom);
    if (std::optional<std::string> converted = ConvertedBody(body, encoding)) return std::move(*converted);
    return std::string(body);
}

std::string DecodeText(std::string&& bytes, TTextEncoding& encoding) {
    std::size_t bom = 0;
    encoding = DetectEncoding(bytes, bom);
    if (std::optional<std::string> converted = ConvertedBody(std::string_view(bytes).substr(bom), encoding))
        return std::move(*converted);
    bytes.erase(0, bom);
    return std::move(bytes);
}

std::string EncodeText(std::string_view text, TTextEncoding encoding, bool writeBom) {
    switch (encoding) {
        case TTextEncoding::Utf8:
            return (writeBom ? std::string("\xEF\xBB\xBF") : std::string()) + std::string(text);
        case TTextEncoding::Utf16LE:
            return (writeBom ? std::string("\xFF\xFE") : std::string()) + Utf8ToUtf16(text, false);
        case TTextEncoding::Utf16BE:
            return (writeBom ? std::string("\xFE\xFF") : std::string()) + Utf8ToUtf16(text, true);
        case TTextEncoding::Ansi:
            break;
    }
    return Utf8ToAnsi(text);
}

bool IsValidUtf8(std::string_view text) {
    char32_t cp;
    for (std::size_t i = 0; i < text.size();) {
        i += AsciiRunLength(text.substr(i));
        if (i == text.size()) break;
        const std::size_t len = NextUtf8(text, i, cp);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

namespace {

// The bytes AppendCodePoint writes for cp.
std::size_t Utf8Length(char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

}  // namespace

std::string AnsiToUtf8(std::string_view ansi) {
    // Sized exactly first: a converted source file is kept for the whole
    // run, and a string grown past its first size doubles its room.
    std::size_t size = 0;
    for (std::size_t i = 0; i < ansi.size();) {
        const std::size_t end = i + AsciiRunLength(ansi.substr(i));
        size += end - i;
        if (end == ansi.size()) break;
        size += Utf8Length(Cp1252[static_cast<unsigned char>(ansi[end]) - 0x80]);
        i = end + 1;
    }
    std::string out;
    out.reserve(size);
    std::size_t i = 0;
    while (i < ansi.size()) {
        // Runs of ASCII, nearly all of a source file, are copied whole.
        const std::size_t end = i + AsciiRunLength(ansi.substr(i));
        out.append(ansi.data() + i, end - i);
        if (end == ansi.size()) break;
        AppendCodePoint(out, Cp1252[static_cast<unsigned char>(ansi[end]) - 0x80]);
        i = end + 1;
    }
    return out;
}

std::string Utf8ToAnsi(std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    char32_t cp;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t len = NextUtf8(utf8, i, cp);
        if (len == 0) {
            out += replacement;
            ++i;
            continue;
        }
        i += len;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        char mapped = replacement;
        for (std::size_t k = 0; k < Cp1252.size(); ++k) {
            if (Cp1252[k] == cp) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        }
        out += mapped;
    }
    return out;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    auto unit = [&](std::size_t i) -> char16_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    std::string out;
    out.reserve(bytes.size());
    const std::size_t units = bytes.size() / 2;
    for (std::size_t k = 0; k < units; ++k) {
        const char16_t u = unit(2 * k);
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
            const char16_t low = unit(2 * (k + 1));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendCodePoint(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00));
                ++k;
                continue;
            }
        }
        AppendCodePoint(out, (u >= 0xD800 && u <= 0xDFFF) ? char32_t(0xFFFD) : char32_t(u));
    }
    return out;
}

std::string Utf8ToUtf16(std::string_view utf8, bool bigEndian) {
    std::string out;
    out.reserve(utf8.size() * 2);
    auto put = [&](char16_t u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    char32_t cp;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t len = NextUtf8(utf8, i, cp);
        if (len == 0) {
            cp = 0xFFFD;
            len = 1;
        }
        i += len;
        if (cp >= 0x10000) {
            put(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            put(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            put(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::vector<std::string_view> SplitTextLineViews(std::string_view text) {
    // Every source file passes here: the breaks are found with memchr, the
    // next LF kept until the scan has passed it (a file of CR breaks only
    // would otherwise be searched to its end for every line).
    std::vector<std::string_view> lines;
    lines.reserve(text.size() / 32 + 1);
    const char* p = text.data();
    const char* const end = p + text.size();
    const char* lf = nullptr;
    bool lfKnown = false;
    while (p < end) {
        if (!lfKnown || (lf != nullptr && lf < p)) {
            lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            lfKnown = true;
        }
        const char* stop = lf != nullptr ? lf : end;
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(stop - p)));
        const char* lineBreak = cr != nullptr ? cr : lf;
        if (lineBreak == nullptr) {
            lines.emplace_back(p, static_cast<std::size_t>(end - p));
            break;
        }
        lines.emplace_back(p, static_cast<std::size_t>(lineBreak - p));
        if (*lineBreak == '\r' && lineBreak + 1 < end && lineBreak[1] == '\n') ++lineBreak;
        p = lineBreak + 1;
    }
    return lines;
}

std::vector<std::string> SplitTextLines(std::string_view text) {
    const std::vector<std::string_view> views = SplitTextLineViews(text);
    return std::vector<std::string>(views.begin(), views.end());
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

}  // namespace orl
