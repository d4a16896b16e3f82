#pragma once
// The value of a numeric literal's text as the scanner gives it: decimal,
// "$" hexadecimal or "%" binary, or a real with a "." and an exponent, its
// digits grouped by "_" where the target takes digit separators (the
// scanner lets "_" into a literal only there).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orl {

struct TIntegerLiteral {
    std::uint64_t Magnitude = 0;
    int Base = 10;  // 10, 16 or 2
};

// The literal's unsigned value; nothing when the text is not a literal
// (no digit, a foreign character) or its value needs more than 64 bits.
std::optional<TIntegerLiteral> ReadIntegerLiteral(std::string_view Text);

// A real literal's value ("1.5e3", "2_500.25", "5."), "." its decimal point
// whatever the locale; nothing when the text is not one.
std::optional<long double> ReadRealLiteral(std::string_view Text);

// A literal's text with its "_" separators taken out; a text that does not
// start with a digit (after a sign) is a name and is given back unchanged.
std::string WithoutDigitSeparators(std::string_view Text);

}  // namespace orl
