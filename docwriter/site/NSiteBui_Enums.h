#pragma once
// The values of an enumeration as its page lists them: in declared order,
// each with the value it is given or the ordinal it counts to.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orl {

// The value given to the enumeration value Name in a declaration's text
// ("orSorted = 5," gives "5"), looked for from From on; empty when the name
// is not found or is given none. From moves past what was read, so that the
// next value on the same line is looked for after it. The text ends at a
// comma or the closing parenthesis outside parentheses and strings, or at a
// comment.
std::string GivenEnumValue(std::string_view Line, std::size_t& From, std::string_view Name);

// What the value column shows, one entry a value in declared order: the
// given text where there is one, else the value counted on from the last
// given integer (from 0), or from a given expression ("Base + 1").
std::vector<std::string> EnumValueColumn(const std::vector<std::string>& Given);

}  // namespace orl
