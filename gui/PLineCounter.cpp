#include "gui/PLineCounter.h"

#include <QPainter>
#include <array>
#include <cstdlib>

#include "analysis/PProgress.h"

namespace orl {

namespace {

constexpr std::array<char, 200> DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = char('0' + i / 10);
        pairs[2 * i + 1] = char('0' + i % 10);
    }
    return pairs;
}();

constexpr int TextWidth = 30;

}  // namespace

int IntToDigits(std::int32_t Value, char* Buffer) {
    std::uint32_t v = Value < 0 ? 0u - static_cast<std::uint32_t>(Value) : static_cast<std::uint32_t>(Value);
    char reversed[10];
    int n = 0;
    while (v >= 100) {
        const std::uint32_t pair = v % 100;
        v /= 100;
        reversed[n++] = DigitPairs[2 * pair + 1];
        reversed[n++] = DigitPairs[2 * pair];
    }
    if (v >= 10) {
        reversed[n++] = DigitPairs[2 * v + 1];
        reversed[n++] = DigitPairs[2 * v];
    } else {
        reversed[n++] = char('0' + v);
    }
    for (int i = 0; i < n; ++i) Buffer[i] = reversed[n - 1 - i];
    return n;
}

std::string LineCounterStatusText(std::int32_t Value, std::int32_t Total) {
    char buffer[TextWidth + 8];
    int n = 0;
    if (Value == 0 && Total == 0) {
        for (char c : {'0', ' ', '(', '0', ')'}) buffer[n++] = c;
    } else {
        n = IntToDigits(Value, buffer);
        buffer[n++] = ' ';
        buffer[n++] = '(';
        // The total plus one, in 64 bits: the largest total still fits.
        const std::int64_t next = std::int64_t(Total) + 1;
        const std::string digits = std::to_string(next < 0 ? -next : next);
        for (char c : digits) buffer[n++] = c;
        buffer[n++] = ')';
    }
    while (n < TextWidth) buffer[n++] = ' ';
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::string LineCounterDoneText(std::int32_t Value) { return " Done: " + std::to_string(Value) + " "; }

std::string LineCounterQueueText(std::int32_t Total) {
    return "Queue: " + std::to_string(std::int64_t(Total) + 1) + "      ";
}

TLineCounterPane::TLineCounterPane(QWidget* Parent) : TVirStatusPane(Parent) {}

void TLineCounterPane::SetNormalMode(bool Value) {
    FNormalMode = Value;
    update();
}

void TLineCounterPane::DrawStatus() { update(); }
void TLineCounterPane::DrawNormal() { update(); }

void TLineCounterPane::Reset() {
    ProgressValue = 0;
    ProgressTotal = 0;
    update();
}

void TLineCounterPane::paintEvent(QPaintEvent* Event) {
    TVirStatusPane::paintEvent(Event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const int baseline = (height() + fontMetrics().ascent() - fontMetrics().descent()) / 2;
    if (FNormalMode) {
        const int queueX = contentsRect().left() + fontMetrics().horizontalAdvance(QStringLiteral(" Done: 0000000 "));
        painter.drawText(contentsRect().left() + 2, baseline, QString::fromStdString(LineCounterDoneText(ProgressValue)));
        painter.drawText(queueX, baseline, QString::fromStdString(LineCounterQueueText(ProgressTotal)));
    } else {
        // Behind the caption's "Line:", whatever the font.
        const int x = contentsRect().left() + CaptionOffset() + 1 + fontMetrics().horizontalAdvance(QStringLiteral("Line: "));
        painter.drawText(x, baseline,
                         QString::fromStdString(LineCounterStatusText(ProgressValue, ProgressTotal)));
    }
}

}  // namespace orl
