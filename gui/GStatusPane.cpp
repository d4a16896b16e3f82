/*
 * Draws one caption inside a frame and can keep the widget as wide as that caption needs. Setters
 * store a value and ask for a repaint, a new width or both; the width changes only while FAutoSize
 * is on. A paint event runs Paint, which draws the frame first and then the caption over its
 * inside. GetTextRect, CaptionPlacement and CaptionBaseline settle where the text goes, and the
 * width sum in CalcWidthOf has to agree with them or a fitted caption is shortened.
 */
#include "gui/GStatusPane.h"

#include <QEnterEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStatusBar>

namespace orl {

TBaseStatusPane::TBaseStatusPane(QWidget* Parent) : QWidget(Parent) {
    // Qt does not erase the background of an opaque widget, so each paint has to cover it whole;
    // the first fill in DrawPaneFrame does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FFillColor = palette().color(QPalette::Button);
    FFontColor = FCurrentColor = palette().color(QPalette::WindowText);
    resize(100, 20);
}

void TBaseStatusPane::SetAlignment(Qt::Alignment Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    update();
}

void TBaseStatusPane::SetAutoSize(bool Value) {
    FAutoSize = Value;
    AdjustSize();
}

void TBaseStatusPane::SetDefaultWidth(int Value) {
    if (Value == FDefaultWidth) return;
    FDefaultWidth = Value;
    AdjustSize();
}

void TBaseStatusPane::SetBorderWidth(int Value) {
    Value = std::max(Value, 0);
    if (Value == FBorderWidth) return;
    FBorderWidth = Value;
    update();
}

void TBaseStatusPane::SetCaption(const QString& Value) {
    if (Value == FCaption) return;
    FCaption = Value;
    update();
    AdjustSize();
}

void TBaseStatusPane::SetCaptionOffset(int Value) {
    if (Value == FCaptionOffset) return;
    FCaptionOffset = Value;
    update();
    AdjustSize();
}

void TBaseStatusPane::SetFillColor(const QColor& Value) {
    if (Value == FFillColor) return;
    FFillColor = Value;
    update();
}

void TBaseStatusPane::SetFlatColor(const QColor& Value) {
    if (Value == FFlatColor) return;
    FFlatColor = Value;
    update();
}

void TBaseStatusPane::SetFrameStyle(TFrameStyle Value) {
    if (Value == FFrameStyle) return;
    FFrameStyle = Value;
    update();
}

void TBaseStatusPane::SetFontColor(const QColor& Value) {
    FFontColor = FCurrentColor = Value;
    update();
}

int TBaseStatusPane::CalcWidth() const { return FCaption.isEmpty() ? FDefaultWidth : CalcWidthOf(FCaption); }

int TBaseStatusPane::CalcWidthOf(const QString& Caption) const {
    const QFontMetrics metrics(font());
    const QString text = Caption.left(255);
    // horizontalAdvance does not expand tabs, so a text with a tab is measured through
    // boundingRect, in a rectangle wide enough not to limit it.
    const int width = text.contains('\t') ? metrics.boundingRect(QRect(0, 0, 100000, 1000),
                                                                  Qt::TextExpandTabs | Qt::TextSingleLine, text)
                                                 .width()
                                           : metrics.horizontalAdvance(text);
    // With border 1 and offset 2, a text 50 wide gives 50 + 2 + 2 + 6 = 60. In style fsStatus the
    // text rectangle is then 56 wide and CaptionPlacement has 56 - 6 = 50 of room, an exact fit.
    return width + 2 * FBorderWidth + FCaptionOffset + 6;
}

QRect TBaseStatusPane::GetTextRect() const {
    // DrawCaption fills this rectangle after the frame is drawn, so the inset keeps the fill off
    // the frame. With border 1 it is 2 for the three styles below, 1 for fsNone and 3 for the
    // others.
    int inset = FBorderWidth + 2;
    switch (FFrameStyle) {
        case TFrameStyle::fsFlat:
        case TFrameStyle::fsStatus:
        case TFrameStyle::fsPopup: inset = FBorderWidth + 1; break;
        case TFrameStyle::fsNone: inset = FBorderWidth; break;
        default: break;
    }
    return rect().adjusted(inset, inset, -inset, -inset);
}

void TBaseStatusPane::AdjustSize() {
    if (!FAutoSize) return;
    // Sets the minimum and maximum width together, so a layout can neither stretch nor shrink the
    // pane.
    setFixedWidth(CalcWidth());
}

bool TBaseStatusPane::InSizeGripArea(const QPoint& Point) const {
    const auto* bar = qobject_cast<const QStatusBar*>(parentWidget());
    if (bar == nullptr || !bar->isSizeGripEnabled()) return false;
    // Both this and geometry() are in the bar's coordinates, while Point is in the pane's and is
    // mapped below. With barRight 299 the grip is x 288 to 299.
    const int barRight = bar->contentsRect().right();
    if (geometry().right() < barRight) return false;
    return mapTo(bar, Point).x() > barRight - 12;
}

void TBaseStatusPane::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    Paint(canvas);
}

void TBaseStatusPane::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    // The width is measured with the widget's font, so a new font needs a new measure.
    if (Event->type() == QEvent::FontChange) AdjustSize();
    if (Event->type() == QEvent::EnabledChange) update();
}

void TBaseStatusPane::enterEvent(QEnterEvent* Event) {
    QWidget::enterEvent(Event);
    MouseEnter();
}

void TBaseStatusPane::leaveEvent(QEvent* Event) {
    QWidget::leaveEvent(Event);
    MouseLeave();
}

void TBaseStatusPane::MouseEnter() {
    // Calling an empty std::function throws, hence the test.
    if (OnMouseEnter) OnMouseEnter(this);
}

void TBaseStatusPane::MouseLeave() {
    if (OnMouseLeave) OnMouseLeave(this);
}

void TBaseStatusPane::Paint(QPainter& Canvas) {
    DrawPaneFrame(Canvas);
    DrawCaption(Canvas, FCaption);
}

void TBaseStatusPane::DrawPaneFrame(QPainter& Canvas) {
    Canvas.fillRect(rect(), palette().color(backgroundRole()));
    TEdgeRect r = TEdgeRect::From(rect());
    r.Left += FBorderWidth;
    r.Top += FBorderWidth;
    r.Right -= FBorderWidth;
    r.Bottom -= FBorderWidth;
    if (FFrameStyle == TFrameStyle::fsFlat)
        DrawBevel(Canvas, r, FFlatColor, FFlatColor, sdAll);
    else
        DrawFrameAll(Canvas, r, FFrameStyle, palette());
}

int TBaseStatusPane::CaptionX(const QRect& TextRect, int TextWidth) const {
    // One past the last pixel. For a rectangle at x 2, 96 wide, offset 2 and a text 50 wide, right
    // is 98: right-aligned text starts at 45, centred at 25, left-aligned at 5. Centring ignores
    // the offset.
    const int right = TextRect.x() + TextRect.width();
    if (FAlignment & Qt::AlignRight) return right - FCaptionOffset - 1 - TextWidth;
    if (FAlignment & Qt::AlignHCenter) return TextRect.x() + TextRect.width() / 2 - TextWidth / 2;
    return TextRect.x() + FCaptionOffset + 1;
}

int TBaseStatusPane::CaptionBaseline(const QRect& TextRect) const {
    const QFontMetrics metrics(font());
    const int top = TextRect.y() + (TextRect.height() - metrics.height()) / 2;
    // drawText takes the baseline, not the top: in a rectangle at y 2, 16 high, a font of height
    // 14 and ascent 11 has its top at 3 and its baseline at 14.
    return top + metrics.ascent();
}

std::pair<int, QString> TBaseStatusPane::CaptionPlacement(const QRect& TextRect, const QString& Text) const {
    const QFontMetrics metrics(font());
    // Offset and one pixel are kept free on both sides, whatever the alignment. A narrow pane can
    // make this negative, so elidedText gets at least 0.
    const int room = TextRect.width() - 2 * (FCaptionOffset + 1);
    if (metrics.horizontalAdvance(Text) <= room) return {CaptionX(TextRect, metrics.horizontalAdvance(Text)), Text};
    return {TextRect.x() + FCaptionOffset + 1, metrics.elidedText(Text, Qt::ElideMiddle, std::max(room, 0))};
}

void TBaseStatusPane::DrawCaption(QPainter& Canvas, const QString& Caption) {
    const QRect textRect = GetTextRect();
    Canvas.save();
    // Holds the text, and the shifted copy of a disabled caption, inside the frame; restore()
    // lifts the clip again.
    Canvas.setClipRect(textRect);
    Canvas.fillRect(textRect, FFillColor);
    Canvas.setFont(font());
    const auto [x, Text] = CaptionPlacement(textRect, Caption);
    const int y = CaptionBaseline(textRect);
    if (!isEnabled()) {
        // Embossed: highlight one pixel down and right, grey text over it.
        Canvas.setPen(palette().color(QPalette::Light));
        Canvas.drawText(x + 1, y + 1, Text);
        Canvas.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    } else {
        Canvas.setPen(FCurrentColor);
    }
    Canvas.drawText(x, y, Text);
    Canvas.restore();
}

}  // namespace orl
