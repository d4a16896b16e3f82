#pragma once
// Floating-point numbers as the text form of a form file writes them, with
// "." as decimal separator whatever the locale.

#include <string>

namespace orl {

// 16 significant digits laid out with exactly 18 decimals (8 gives
// "8.000000000000000000"); numbers of 17 or more integer digits in
// scientific form. Used for extended and double values.
std::string FormFloatFixed(long double value);

// Up to 15 significant digits, trailing zeros dropped, scientific form
// ("1E20", "1.5E-7") below 0.0001 and from 1E15 on. Used for single,
// currency and date values.
std::string FormFloatGeneral(long double value);

}  // namespace orl
