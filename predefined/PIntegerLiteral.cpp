/*
 * Finds the smallest integer kind for a literal in two steps: ParseLiteral reduces the text to a
 * sign and a magnitude, and ClassifyIntegerLiteral compares the magnitude with rising limits.
 * Keeping the sign apart lets one unsigned 64-bit number cover both the negative and the unsigned
 * range. GetIntegerLiteralKind only translates the answer into a kind of type.
 */
#include "predefined/PIntegerLiteral.h"

#include <limits>
#include <optional>

namespace orl {
namespace {

struct TLiteralValue {
    std::uint64_t Magnitude = 0;
    bool Negative = false;
};

// Gives -1 also for a digit too large for the base: 'A' is 10, which base 16 takes and base 10
// refuses.
int DigitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    return v < base ? v : -1;
}

std::optional<TLiteralValue> ParseLiteral(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    TLiteralValue value;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        value.Negative = s[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with no digit after it, such as "-" or "$", is no integer.
    if (i >= s.size()) return std::nullopt;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    for (; i < s.size(); ++i) {
        const int d = DigitValue(s[i], base);
        if (d < 0) return std::nullopt;
        // Tests for overflow before multiplying, since the unsigned product would wrap unnoticed.
        // In base 10, 1844674407370955161 may still be followed by a 5, which gives the largest
        // 64-bit value, but not by a 6.
        if (value.Magnitude > (kMax - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base))
            return std::nullopt;
        value.Magnitude = value.Magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    }
    if (value.Magnitude == 0) value.Negative = false;
    return value;
}

}  // namespace

TIntegerLiteralKind ClassifyIntegerLiteral(std::string_view text, bool negated) {
    std::optional<TLiteralValue> value = ParseLiteral(text);
    if (!value) return TIntegerLiteralKind::UInt64;
    // Two minus signs cancel out: "-5" with negated set counts as 5. Zero keeps no sign.
    const bool negative = value->Negative != (negated && value->Magnitude != 0);
    const std::uint64_t m = value->Magnitude;
    if (negative) {
        // The negative limits reach one further than the positive ones: 128 is Int8 when negated
        // and UInt8 when not.
        if (m <= 0x80u) return TIntegerLiteralKind::Int8;
        if (m <= 0x8000u) return TIntegerLiteralKind::Int16;
        if (m <= 0x80000000u) return TIntegerLiteralKind::Int32;
        if (m <= 0x8000000000000000u) return TIntegerLiteralKind::Int64;
        return TIntegerLiteralKind::UInt64;  // below every 64-bit range
    }
    // Each test relies on the smaller ranges having failed: 200 becomes UInt8, 300 Int16 and 40000
    // UInt16.
    if (m <= 0x7Fu) return TIntegerLiteralKind::Int8;
    if (m <= 0xFFu) return TIntegerLiteralKind::UInt8;
    if (m <= 0x7FFFu) return TIntegerLiteralKind::Int16;
    if (m <= 0xFFFFu) return TIntegerLiteralKind::UInt16;
    if (m <= 0x7FFFFFFFu) return TIntegerLiteralKind::Int32;
    if (m <= 0xFFFFFFFFu) return TIntegerLiteralKind::UInt32;
    if (m <= 0x7FFFFFFFFFFFFFFFu) return TIntegerLiteralKind::Int64;
    return TIntegerLiteralKind::UInt64;
}

TPascalKindOfType GetIntegerLiteralKind(std::string_view text, bool negated) {
    switch (ClassifyIntegerLiteral(text, negated)) {
        case TIntegerLiteralKind::Int8: return ktInt8;
        case TIntegerLiteralKind::UInt8: return ktUInt8;
        case TIntegerLiteralKind::Int16: return ktInt16;
        case TIntegerLiteralKind::UInt16: return ktUInt16;
        case TIntegerLiteralKind::Int32: return ktInt32;
        case TIntegerLiteralKind::UInt32: return ktUInt32;
        case TIntegerLiteralKind::Int64: return ktInt64;
        case TIntegerLiteralKind::UInt64: return ktUInt64;
    }
    return ktUInt64;
}

}  // namespace orl
