#include "analysis/FormFloatText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orl {

namespace {

// The first `significant` decimal digits of a positive finite value, rounded,
// and the decimal exponent of the first digit.
void DecimalDigits(long double value, int significant, std::string& digits, int& exponent) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*Le", significant - 1, value);
    digits.clear();
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    exponent = *p == 'e' ? std::atoi(p + 1) : 0;
}

bool SpecialValue(long double value, std::string& text) {
    if (std::isnan(value)) {
        text = "NAN";
        return true;
    }
    if (std::isinf(value)) {
        text = value > 0 ? "INF" : "-INF";
        return true;
    }
    return false;
}

std::string Scientific(std::string digits, int exponent) {
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string text(1, digits[0]);
    if (digits.size() > 1) text += "." + digits.substr(1);
    return text + "E" + std::to_string(exponent);
}

}  // namespace

std::string FormFloatFixed(long double value) {
    constexpr int kPrecision = 16;
    constexpr int kDecimals = 18;
    std::string special;
    if (SpecialValue(value, special)) return special;
    const bool negative = value < 0;
    const long double a = std::fabs(value);
    const std::string zero = "0." + std::string(kDecimals, '0');
    if (a == 0) return zero;

    std::string digits;
    int exponent;
    DecimalDigits(a, kPrecision, digits, exponent);
    if (exponent >= kPrecision) return (negative ? "-" : "") + Scientific(digits, exponent);
    // Digits past the 18th decimal are rounded away.
    const int significant = std::min(kPrecision, exponent + 1 + kDecimals);
    if (significant <= 0) return zero;
    if (significant < kPrecision) DecimalDigits(a, significant, digits, exponent);

    std::string intPart, fraction;
    if (exponent >= 0) {
        intPart = digits.substr(0, static_cast<std::size_t>(exponent) + 1);
        fraction = digits.substr(static_cast<std::size_t>(exponent) + 1);
    } else {
        intPart = "0";
        fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    fraction.resize(kDecimals, '0');
    const std::string text = intPart + "." + fraction;
    if (text == zero) return zero;
    return (negative ? "-" : "") + text;
}

std::string FormFloatGeneral(long double value) {
    constexpr int kPrecision = 15;
    std::string special;
    if (SpecialValue(value, special)) return special;
    if (value == 0) return "0";
    const bool negative = value < 0;
    std::string digits;
    int exponent;
    DecimalDigits(std::fabs(value), kPrecision, digits, exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const std::string sign = negative ? "-" : "";
    if (exponent >= kPrecision || exponent < -4) return sign + Scientific(digits, exponent);

    std::string text;
    if (exponent >= 0) {
        const auto intDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= intDigits) return sign + digits + std::string(intDigits - digits.size(), '0');
        return sign + digits.substr(0, intDigits) + "." + digits.substr(intDigits);
    }
    return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
}

}  // namespace orl
