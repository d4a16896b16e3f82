/*
 * Turns a literal's text into its value: integers are built digit by digit, reals go through a
 * stream once their separators are out. Neither reader takes a sign, and malformed text gives an
 * empty result.
 */
#include "foundation/NumberLiteral.h"

#include <locale>
#include <sstream>

namespace orl {
namespace {

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // Above every base, so one comparison refuses both foreign characters and digits too large,
    // such as "2" after "%".
    return 99;
}

}  // namespace

std::optional<TIntegerLiteral> ReadIntegerLiteral(std::string_view Text) {
    TIntegerLiteral literal;
    if (!Text.empty() && Text.front() == '$') {
        literal.Base = 16;
        Text.remove_prefix(1);
    } else if (!Text.empty() && Text.front() == '%') {
        literal.Base = 2;
        Text.remove_prefix(1);
    } else if (Text.empty() || DigitValue(Text.front()) > 9) {
        return std::nullopt;  // a decimal literal starts with a digit, "_1" is a name
    }
    bool anyDigit = false;
    for (const char c : Text) {
        if (c == '_') continue;
        const int digit = DigitValue(c);
        if (digit >= literal.Base) return std::nullopt;
        const auto base = static_cast<std::uint64_t>(literal.Base);
        // Checked before multiplying, as unsigned arithmetic would wrap silently: after
        // 1844674407370955161 in base 10, a digit 5 still fits and a 6 is refused.
        if (literal.Magnitude > (UINT64_MAX - static_cast<std::uint64_t>(digit)) / base) return std::nullopt;
        literal.Magnitude = literal.Magnitude * base + static_cast<std::uint64_t>(digit);
        anyDigit = true;
    }
    // Reached by "$" or "%_", which have a prefix or separators but no digit.
    if (!anyDigit) return std::nullopt;
    return literal;
}

std::optional<long double> ReadRealLiteral(std::string_view Text) {
    // A literal starts with a digit (the stream would take "inf").
    if (Text.empty() || DigitValue(Text.front()) > 9) return std::nullopt;
    std::istringstream in(WithoutDigitSeparators(Text));
    in.imbue(std::locale::classic());
    long double value = 0;
    in >> value;
    // The whole text must be used up: "1.5;" reads as 1.5 but leaves the ";", so it is refused.
    if (in.fail() || !in.eof()) return std::nullopt;
    return value;
}

std::string WithoutDigitSeparators(std::string_view Text) {
    const std::size_t first = !Text.empty() && (Text.front() == '+' || Text.front() == '-') ? 1 : 0;
    // "$FF_FF" also comes back with its "_", since "$" is not a digit.
    if (first >= Text.size() || Text[first] < '0' || Text[first] > '9' ||
        Text.find('_') == std::string_view::npos)
        return std::string(Text);
    std::string out;
    out.reserve(Text.size());
    for (const char c : Text)
        if (c != '_') out += c;
    return out;
}

}  // namespace orl
