#pragma once
// Value texts of constants are kept as written ('abc', 'a' + #13, (1 + 2) * 3).
// Readers that need the string a constant stands for decode it here.

#include <string>
#include <string_view>

namespace orl {

// The string of a value text made only of string literals, control
// characters (#13, #$0D) and "+" between them: 'it''s' + #13 gives it's and
// a carriage return. False (Text untouched) for any other value text.
bool DecodeStringValueText(std::string_view Value, std::string& Text);

}  // namespace orl
