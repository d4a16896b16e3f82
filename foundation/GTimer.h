#pragma once
// Elapsed-time measurement of a run: the time taken and a rate (items per
// second) as one text, "<seconds>°<rate>".

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace orl {

class TTimeMeasurer {
public:
    TTimeMeasurer() : FStartTime(std::chrono::steady_clock::now()) {}

    // Seconds since creation with 2 decimals, "°", Dividend per second with
    // no decimals; empty when not one whole millisecond has passed.
    std::string GetElapsedTimeRatioString(int Dividend) const;

    // The text for a given whole number of elapsed milliseconds. Decimal
    // separators follow the user's locale.
    static std::string FormatElapsedRatio(std::int64_t Milliseconds, int Dividend);

    // Seconds with 2 decimals in the user's notation, e.g. "0.00".
    static std::string FormatSeconds(double Seconds);

private:
    std::chrono::steady_clock::time_point FStartTime;
};

// Value in fixed notation with Decimals decimals, the decimal separator the
// user's locale's (LC_ALL, LC_NUMERIC or LANG).
std::string FixedInUserLocale(double Value, int Decimals);

void StartTimeMeasure(std::unique_ptr<TTimeMeasurer>& Measurer);
// The measurer's text for Dividend; frees the measurer. Empty when there is
// no measurer.
std::string StopTimeMeasure(std::unique_ptr<TTimeMeasurer>& Measurer, int Dividend);

}  // namespace orl
