#pragma once
// The error text of the status report, wrapped to its column.

#include <cstddef>
#include <string>
#include <vector>

namespace orl {

// Appends Text to Lines, each of its lines wrapped to Width columns: a line
// breaks only at a blank, a tab, or a hyphen between the letters of a word,
// never inside a quoted part or a "file(line)" place; a longer word stays
// whole. Only the blanks at a break go.
void WrapReportText(std::vector<std::string>& Lines, const std::string& Text, std::size_t Width);

}  // namespace orl
