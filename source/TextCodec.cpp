/*
 * Appends text to a string as UTF-8, starting from code points, Windows-1252 bytes, or bytes that
 * may be either encoding. Bytes are mapped to code points first, and AppendCodePoint does the
 * encoding. AppendUtf8Checked keeps well-formed sequences as they are and reads each byte outside
 * them as Windows-1252.
 */
#include "source/TextCodec.h"

#include <array>

namespace orl::textcodec {
namespace {

// Code points of the bytes 0x80-0x9F in Windows-1252.
constexpr std::array<std::uint16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::uint32_t Cp1252ToCodePoint(unsigned char b) {
    if (b >= 0x80 && b < 0xA0) return kCp1252High[b - 0x80];
    return b;
}

// Length of the well-formed UTF-8 sequence at p (at most `left` bytes), 0 when
// the bytes there form none.
std::size_t Utf8SequenceLength(const unsigned char* p, std::size_t left) {
    // Reads p[0] without a test, so the caller must have at least one byte left.
    const unsigned char b = p[0];
    if (b < 0x80) return 1;
    // Tests the bound before reading, so a sequence cut off by the end of the data counts as
    // malformed.
    auto cont = [&](std::size_t i) { return i < left && (p[i] & 0xC0) == 0x80; };
    // Lead bytes 0xC0 and 0xC1 could only start overlong forms, so they fall through to 0, as
    // stray continuation bytes do.
    if (b >= 0xC2 && b <= 0xDF) return cont(1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        if (b == 0xE0 && p[1] < 0xA0) return 0;  // overlong
        if (b == 0xED && p[1] >= 0xA0) return 0; // surrogate
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        if (b == 0xF0 && p[1] < 0x90) return 0;
        // Larger second bytes would encode values above 0x10FFFF.
        if (b == 0xF4 && p[1] >= 0x90) return 0;
        return 4;
    }
    return 0;
}

}  // namespace

void AppendCodePoint(std::string& out, std::uint32_t cp) {
    // Surrogates and values beyond Unicode have no valid UTF-8 form and become the replacement
    // character.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // U+00E9 gives 0xC3 0xA9: the upper bits are 3, the low six 0x29.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void AppendCp1252(std::string& out, unsigned char byte) {
    AppendCodePoint(out, Cp1252ToCodePoint(byte));
}

void AppendCp1252Text(std::string& out, const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (b < 0x80)
            out.push_back(static_cast<char>(b));
        else
            AppendCp1252(out, b);
    }
}

void AppendUtf8Checked(std::string& out, const char* data, std::size_t size) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    std::size_t i = 0;
    while (i < size) {
        // Copy the longest run of well-formed text in one go.
        std::size_t run = i;
        while (run < size) {
            const std::size_t n = Utf8SequenceLength(p + run, size - run);
            if (n == 0) break;
            run += n;
        }
        out.append(data + i, run - i);
        i = run;
        // Consumes just one byte, so the loop always advances and the next byte gets a fresh
        // check: 0xE9 0x41 becomes U+00E9 followed by "A".
        if (i < size) AppendCp1252(out, p[i++]);
    }
}

}  // namespace orl::textcodec
