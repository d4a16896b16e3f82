#pragma once
// The right pane of the status bar: the line counter while parsing, the
// done and queue counters while documents are written. It shows the run's
// process-wide progress values.

#include <cstdint>
#include <string>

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
    // Repaint in parse mode (DrawStatus) or writing mode (DrawNormal).
    void DrawStatus();
    void DrawNormal();
    // Both progress values to 0, drawn at once.
    void Reset();

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    bool FNormalMode = false;
};

}  // namespace orl
