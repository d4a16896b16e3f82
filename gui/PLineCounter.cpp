/*
 * Formats the two progress counts and paints them over the caption drawn by the base pane.
 * SetProgress stores the numbers without a repaint; DrawStatus or DrawNormal then asks for one of
 * the counters' rectangle, and Paint builds the texts afresh through CounterTexts. FNormalMode,
 * not the draw method called, decides which texts appear. The origins depend on both screen
 * resolution and font, and painting, invalidation and RequiredWidth share them so that they agree.
 */
#include "gui/PLineCounter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/PProgress.h"

namespace orl {

namespace {

// Holds "00" to "99" end to end, built at compile time: 42 has its '4' at index 84 and its '2' at
// 85.
constexpr std::array<char, 200> DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = char('0' + i / 10);
        pairs[2 * i + 1] = char('0' + i % 10);
    }
    return pairs;
}();

constexpr int TextWidth = 30;
// The counts the pane is laid out for.
constexpr int LayoutDigits = 7;

// Takes two digits per division from the low end, then copies them back in reverse. For 12345 the
// pairs 45 and 23 and the single 1 give "54321", which becomes "12345". Buffer needs room for 10
// characters, the length of the largest 32-bit value.
int UIntToDigits(std::uint32_t v, char* Buffer) {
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
        // Zero also ends here, so it gives one digit rather than none.
        reversed[n++] = char('0' + v);
    }
    for (int i = 0; i < n; ++i) Buffer[i] = reversed[n - 1 - i];
    return n;
}

}  // namespace

int IntToDigits(std::int32_t Value, char* Buffer) {
    // The negation is done unsigned because the lowest value, -2147483648, has no positive
    // counterpart in 32 signed bits.
    return UIntToDigits(Value < 0 ? 0u - static_cast<std::uint32_t>(Value) : static_cast<std::uint32_t>(Value), Buffer);
}

std::string LineCounterStatusText(std::int32_t Value, std::int32_t Total) {
    char buffer[TextWidth + 8];
    int n = 0;
    // The general branch would show "0 (1)" here, as it adds one to the total.
    if (Value == 0 && Total == 0) {
        for (char c : {'0', ' ', '(', '0', ')'}) buffer[n++] = c;
    } else {
        n = IntToDigits(Value, buffer);
        buffer[n++] = ' ';
        buffer[n++] = '(';
        // The total plus one, unsigned: the largest total still fits.
        const std::uint32_t next = Total < 0 ? 0u - static_cast<std::uint32_t>(Total) - 1u
                                             : static_cast<std::uint32_t>(Total) + 1u;
        // The sum may be 2147483648, too large for IntToDigits. A negative total shows the
        // magnitude after adding one: -5 gives 5 - 1 = 4.
        n += UIntToDigits(next, buffer + n);
        buffer[n++] = ')';
    }
    while (n < TextWidth) buffer[n++] = ' ';
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::string LineCounterDoneText(std::int32_t Value) { return " Done: " + std::to_string(Value) + " "; }

std::string LineCounterQueueText(std::int32_t Total) {
    // The documents still to be made: none left is 0.
    return "Queue: " + std::to_string(std::max<std::int32_t>(Total, 0)) + "      ";
}

TLineCounterPane::TLineCounterPane(QWidget* Parent) : TVirStatusPane(Parent) {}

void TLineCounterPane::SetNormalMode(bool Value) {
    FNormalMode = Value;
    update();
}

QRect TLineCounterPane::CountersRect() const {
    const QRect text = GetTextRect();
    // The left edge is held inside the text rectangle, so the width cannot turn negative in a
    // narrow pane.
    const int left = std::max(text.x(), std::min(FNormalMode ? DoneX() : CounterX(), text.x() + text.width()));
    return QRect(left, text.y(), text.x() + text.width() - left, text.height());
}

void TLineCounterPane::DrawStatus() { update(CountersRect()); }
void TLineCounterPane::DrawNormal() { update(CountersRect()); }

void TLineCounterPane::Reset() {
    SetProgress(0, 0);
    FNormalMode ? DrawNormal() : DrawStatus();
}

int TLineCounterPane::ScaledOrigin(int At96Dpi, int Dpi) {
    // An origin of 34 becomes 51 at 144 pixels per inch. A resolution of zero or less counts as
    // 96.
    return static_cast<int>(std::lround(At96Dpi * (Dpi > 0 ? Dpi : 96) / 96.0));
}

int TLineCounterPane::SpanWidth(const QString& Prefix, int Digits, const QString& Suffix) const {
    const QFontMetrics metrics(font());
    int digit = 0;
    // Digits may differ in width in some fonts, so the widest one stands for each, and the layout
    // does not move as the counts change.
    for (char c = '0'; c <= '9'; ++c) digit = std::max(digit, metrics.horizontalAdvance(QChar(c)));
    return metrics.horizontalAdvance(Prefix) + Digits * digit + metrics.horizontalAdvance(Suffix);
}

int TLineCounterPane::CounterX() const {
    // Behind the caption's "Line:" and one blank.
    const int afterLine = GetTextRect().x() + CaptionOffset() + 1 + QFontMetrics(font()).horizontalAdvance(QStringLiteral("Line: "));
    return std::max(ScaledOrigin(34, logicalDpiX()), afterLine);
}

int TLineCounterPane::DoneX() const { return ScaledOrigin(2, logicalDpiX()); }

int TLineCounterPane::QueueX() const {
    // The queue text gives way to the right when seven done digits in this font need more room
    // than the scaled origin leaves.
    return std::max(ScaledOrigin(80, logicalDpiX()), DoneX() + SpanWidth(QStringLiteral(" Done: "), LayoutDigits, QStringLiteral(" ")));
}

int TLineCounterPane::RequiredWidth() const {
    const QRect text = GetTextRect();
    const int rightInset = width() - (text.x() + text.width());
    const int status = CounterX() + SpanWidth(QString(), LayoutDigits, QStringLiteral(" (")) +
                       SpanWidth(QString(), LayoutDigits, QStringLiteral(")"));
    const int normal = QueueX() + SpanWidth(QStringLiteral("Queue: "), LayoutDigits, QString());
    return std::max(status, normal) + rightInset + 2;
}

// The texts must come in order from left to right, since Paint ends each one's background at the
// next one's X.
std::vector<TLineCounterPane::TCounterText> TLineCounterPane::CounterTexts() const {
    const std::int32_t value = FValue, total = FTotal;
    if (FNormalMode)
        return {{DoneX(), QString::fromStdString(LineCounterDoneText(value))},
                {QueueX(), QString::fromStdString(LineCounterQueueText(total))}};
    return {{CounterX(), QString::fromStdString(LineCounterStatusText(value, total))}};
}

void TLineCounterPane::Paint(QPainter& Canvas) {
    // The base must paint first, or its caption would cover the counters.
    TVirStatusPane::Paint(Canvas);
    // Each text covers what lies under it up to the next text or the frame,
    // so no part of the caption or of a longer earlier count shows through.
    const QRect text = GetTextRect();
    const int right = text.x() + text.width();
    const int baseline = CaptionBaseline(text);
    Canvas.save();
    Canvas.setClipRect(text);
    Canvas.setFont(font());
    Canvas.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const std::vector<TCounterText> texts = CounterTexts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const int end = i + 1 < texts.size() ? texts[i + 1].X : right;
        // An origin beyond the right edge would give a negative width, hence the lower bound of 0.
        Canvas.fillRect(QRect(texts[i].X, text.y(), std::max(0, end - texts[i].X), text.height()), FillColor());
        Canvas.drawText(texts[i].X, baseline, texts[i].Text);
    }
    Canvas.restore();
}

}  // namespace orl
