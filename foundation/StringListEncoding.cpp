/*
 * Converts whole texts between stored bytes and UTF-8, with a code point as the step between most
 * forms. Decoding picks its path from the leading mark, and the caller can hand the encoding it
 * reports back when saving. NextCodePoint walks the UTF-8 for validation, the ANSI fit test and
 * encoding, and each caller decides what a broken byte becomes. No state is kept between calls.
 */
#include "foundation/StringListEncoding.h"

#include <cstdint>

#include "foundation/Exceptions.h"

namespace orl {

namespace {

// Windows-1252 bytes 0x80-0x9F; the five unassigned bytes map to the C1
// control of the same value, as the system's converter does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Does no checking of its own: callers must pass no surrogate and nothing above U+10FFFF. U+20AC
// takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t cp) {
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

// Next code point of UTF-8 text; false for a broken sequence (one byte is
// then consumed and returned as its own value).
bool NextCodePoint(std::string_view s, std::size_t& i, std::uint32_t& cp) {
    // Needs i < s.size(). The unsigned cast matters because a negative char would fail the range
    // and mask tests below.
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        ++i;
        return true;
    }
    int len = 0;
    // The smallest value this length may carry. C0 80 decodes to 0, below 0x80, and is refused as
    // overlong.
    std::uint32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
    if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
        cp = b0;
        ++i;
        return false;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so a valid character right after a cut-off sequence
            // is still read.
            cp = b0;
            ++i;
            return false;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = b0;
        ++i;
        return false;
    }
    i += static_cast<std::size_t>(len);
    return true;
}

// The Windows-1252 byte for a code point, or -1 if it has none. U+20AC is found at index 0 and
// gives 0x80, while U+0080 is not in the table and gives -1.
int AnsiByteOf(std::uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int k = 0; k < 32; ++k)
        if (kCp1252High[k] == cp) return 0x80 + k;
    return -1;
}

std::string AnsiToUtf8Text(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) out += c;
        else if (b < 0xA0) AppendUtf8(out, kCp1252High[b - 0x80]);
        else AppendUtf8(out, b);
    }
    return out;
}

std::string Utf16ToUtf8Text(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    auto unitAt = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    // Stops before a lone last byte, which is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t u = unitAt(i);
        // A high surrogate needs two more whole bytes after its own. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const std::uint32_t lo = unitAt(i + 2);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                i += 2;
                continue;
            }
        }
        // An unpaired half becomes U+FFFD, since UTF-8 has no form for surrogates. Its neighbour
        // was not consumed and is read on the next turn.
        if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
        AppendUtf8(out, u);
    }
    return out;
}

void AppendUtf16Unit(std::string& out, std::uint32_t u, bool bigEndian) {
    const char hi = static_cast<char>(u >> 8);
    const char lo = static_cast<char>(u & 0xFF);
    if (bigEndian) { out += hi; out += lo; }
    else { out += lo; out += hi; }
}

}  // namespace

std::string DecodeTextBytes(std::string_view Bytes, TEncoding& Encoding) {
    if (Bytes.size() >= 3 && Bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        Encoding = TEncoding::Utf8;
        const std::string_view body = Bytes.substr(3);
        // This pass only validates; the decoded values are discarded and the body is returned
        // unchanged. Encoding is already set when the exception leaves.
        for (std::size_t i = 0; i < body.size();) {
            std::uint32_t cp = 0;
            if (!NextCodePoint(body, i, cp)) throw Exception("No mapping for the Unicode character exists in the target multi-byte code page");
        }
        return std::string(body);
    }
    if (Bytes.size() >= 2 && Bytes.substr(0, 2) == "\xFF\xFE") {
        Encoding = TEncoding::Utf16LE;
        return Utf16ToUtf8Text(Bytes.substr(2), false);
    }
    if (Bytes.size() >= 2 && Bytes.substr(0, 2) == "\xFE\xFF") {
        Encoding = TEncoding::Utf16BE;
        return Utf16ToUtf8Text(Bytes.substr(2), true);
    }
    Encoding = TEncoding::Ansi;
    return AnsiToUtf8Text(Bytes);
}

// True means the ANSI branch of EncodeTextBytes will substitute no '?', as both treat broken bytes
// alike. Empty text fits.
bool FitsAnsi(std::string_view Text) {
    for (std::size_t i = 0; i < Text.size();) {
        std::uint32_t cp = 0;
        if (!NextCodePoint(Text, i, cp)) continue;  // a stray byte is written as it is
        if (AnsiByteOf(cp) < 0) return false;
    }
    return true;
}

std::string EncodeTextBytes(std::string_view Text, TEncoding Encoding, bool WriteBOM) {
    std::string out;
    switch (Encoding) {
    case TEncoding::Utf8:
        if (WriteBOM) out = "\xEF\xBB\xBF";
        // Copied without validation, so broken bytes reach the output as they are.
        out += Text;
        return out;
    case TEncoding::Utf16LE:
    case TEncoding::Utf16BE: {
        const bool be = Encoding == TEncoding::Utf16BE;
        // Writing the mark as an ordinary unit gives FF FE or FE FF according to byte order.
        if (WriteBOM) AppendUtf16Unit(out, 0xFEFF, be);
        for (std::size_t i = 0; i < Text.size();) {
            std::uint32_t cp = 0;
            if (!NextCodePoint(Text, i, cp)) cp = 0xFFFD;
            if (cp >= 0x10000) {
                // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
                cp -= 0x10000;
                AppendUtf16Unit(out, 0xD800 + (cp >> 10), be);
                AppendUtf16Unit(out, 0xDC00 + (cp & 0x3FF), be);
            } else {
                AppendUtf16Unit(out, cp, be);
            }
        }
        return out;
    }
    case TEncoding::Ansi:
        break;
    }
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size();) {
        const std::size_t start = i;
        std::uint32_t cp = 0;
        if (!NextCodePoint(Text, i, cp)) {
            // NextCodePoint has already moved i, hence the saved start.
            out += Text[start];
            continue;
        }
        const int b = AnsiByteOf(cp);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

}  // namespace orl
