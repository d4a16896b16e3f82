#include "foundation/GTimer.h"

#include <cstdio>
#include <locale>

namespace orl {

namespace {

char UserDecimalPoint() {
    static const char point = [] {
        try {
            return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
        } catch (const std::exception&) {
            return '.';
        }
    }();
    return point;
}

std::string Fixed(double value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s(buf);
    for (char& c : s)
        if (c == '.') c = UserDecimalPoint();
    return s;
}

}  // namespace

std::string FixedInUserLocale(double Value, int Decimals) { return Fixed(Value, Decimals); }

std::string TTimeMeasurer::FormatElapsedRatio(std::int64_t Milliseconds, int Dividend) {
    if (Milliseconds <= 0) return {};
    const double seconds = static_cast<double>(Milliseconds) / 1000.0;
    return Fixed(seconds, 2) + "\xC2\xB0" + Fixed(static_cast<double>(Dividend) / seconds, 0);
}

std::string TTimeMeasurer::FormatSeconds(double Seconds) { return Fixed(Seconds, 2); }

std::string TTimeMeasurer::GetElapsedTimeRatioString(int Dividend) const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - FStartTime);
    return FormatElapsedRatio(ms.count(), Dividend);
}

void StartTimeMeasure(std::unique_ptr<TTimeMeasurer>& Measurer) { Measurer = std::make_unique<TTimeMeasurer>(); }

std::string StopTimeMeasure(std::unique_ptr<TTimeMeasurer>& Measurer, int Dividend) {
    if (!Measurer) return {};
    std::string result = Measurer->GetElapsedTimeRatioString(Dividend);
    Measurer.reset();
    return result;
}

}  // namespace orl
