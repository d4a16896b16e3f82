#pragma once
// The right pane of the status bar: the line counter while parsing, the
// done and queue counters while documents are written. It shows the run's
// process-wide progress values, drawn over the caption from fixed origins
// (scaled with the screen's pixels per inch, and never over the caption's
// "Line:" or each other whatever the font).

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/GStatusPane.h"

namespace orl {

// Writes the digits of |Value| into Buffer, most significant first, without
// terminator; gives their count (1 to 10).
int IntToDigits(std::int32_t Value, char* Buffer);
// The parse-mode text: exactly 30 characters, "value (total+1)" padded.
std::string LineCounterStatusText(std::int32_t Value, std::int32_t Total);
// The writing-mode texts: " Done: n " and "Queue: m      ".
std::string LineCounterDoneText(std::int32_t Value);
std::string LineCounterQueueText(std::int32_t Total);

class TLineCounterPane : public TVirStatusPane {
    Q_OBJECT
public:
    explicit TLineCounterPane(QWidget* Parent = nullptr);

    bool NormalMode() const { return FNormalMode; }
    void SetNormalMode(bool Value);
    // Redraw only the counters, in parse mode (DrawStatus) or writing mode
    // (DrawNormal).
    void DrawStatus();
    void DrawNormal();
    // Both progress values to 0, drawn at once.
    void Reset();
    // The progress the pane shows: while parsing, the line last reported and
    // the sum of the counter deltas since the run began; while documents are
    // written, the documents done and queued. Set on the window's thread
    // from its progress callbacks; drawn at the next DrawStatus/DrawNormal.
    std::int32_t Value() const { return FValue; }
    std::int32_t Total() const { return FTotal; }
    void SetProgress(std::int32_t Value, std::int32_t Total) {
        FValue = Value;
        FTotal = Total;
    }

    // One counter text as the pane draws it: its left edge and its text.
    struct TCounterText {
        int X = 0;
        QString Text;
    };
    // The texts the pane draws for the current values in its current mode.
    std::vector<TCounterText> CounterTexts() const;
    // The origins: at 96 pixels per inch 34 (counter), 2 (done) and 80
    // (queue), scaled to the screen and moved right where the caption's
    // "Line:" or the done text would otherwise run under them.
    int CounterX() const;
    int DoneX() const;
    int QueueX() const;
    static int ScaledOrigin(int At96Dpi, int Dpi);
    // The narrowest width that shows counts of up to seven digits uncut in
    // both modes.
    int RequiredWidth() const;

protected:
    void Paint(QPainter& Canvas) override;

private:
    // The widest a text of Digits digits between Prefix and Suffix can be.
    int SpanWidth(const QString& Prefix, int Digits, const QString& Suffix) const;
    QRect CountersRect() const;

    bool FNormalMode = false;
    std::int32_t FValue = 0;
    std::int32_t FTotal = 0;
};

}  // namespace orl
