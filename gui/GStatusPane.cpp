#include "gui/GStatusPane.h"

#include <QPainter>

namespace orl {

TVirStatusPane::TVirStatusPane(QWidget* Parent) : QFrame(Parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setMinimumHeight(22);
}

void TVirStatusPane::SetCaption(const QString& Value) {
    if (Value == FCaption) return;
    FCaption = Value;
    update();
}

void TVirStatusPane::SetAlignment(Qt::Alignment Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    update();
}

void TVirStatusPane::paintEvent(QPaintEvent* Event) {
    QFrame::paintEvent(Event);
    QPainter painter(this);
    const QRect text = contentsRect().adjusted(FCaptionOffset + 1, 0, -(FCaptionOffset + 1), 0);
    painter.setClipRect(contentsRect());
    if (!isEnabled()) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(text.translated(1, 1), int(FAlignment | Qt::AlignVCenter), FCaption);
        painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    } else {
        painter.setPen(palette().color(QPalette::WindowText));
    }
    painter.drawText(text, int(FAlignment | Qt::AlignVCenter), FCaption);
}

}  // namespace orl
