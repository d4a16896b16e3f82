#pragma once
// A status-bar pane drawn by the program itself: one caption, aligned left,
// right or centred, inside a three-dimensional frame. TBaseStatusPane holds
// the behaviour; TVirStatusPane is the pane the main window uses.

#include <QColor>
#include <QRect>
#include <QString>
#include <utility>
#include <QWidget>
#include <functional>

#include "gui/GControls.h"

namespace orl {

class TBaseStatusPane : public QWidget {
    Q_OBJECT
public:
    explicit TBaseStatusPane(QWidget* Parent = nullptr);

    Qt::Alignment Alignment() const { return FAlignment; }
    virtual void SetAlignment(Qt::Alignment Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    int DefaultWidth() const { return FDefaultWidth; }
    virtual void SetDefaultWidth(int Value);
    int BorderWidth() const { return FBorderWidth; }
    virtual void SetBorderWidth(int Value);
    const QString& Caption() const { return FCaption; }
    virtual void SetCaption(const QString& Value);
    int CaptionOffset() const { return FCaptionOffset; }
    // Where and as what Text is drawn in the text rectangle: as given, or,
    // when it is wider than the room, shortened in its middle and from the
    // left edge, so that both its ends stay readable.
    std::pair<int, QString> CaptionPlacement(const QRect& TextRect, const QString& Text) const;
    virtual void SetCaptionOffset(int Value);
    QColor FillColor() const { return FFillColor; }
    virtual void SetFillColor(const QColor& Value);
    QColor FlatColor() const { return FFlatColor; }
    virtual void SetFlatColor(const QColor& Value);
    TFrameStyle FrameStyle() const { return FFrameStyle; }
    virtual void SetFrameStyle(TFrameStyle Value);
    // The caption's colour (the font's colour where the font carries one).
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& Value);

    // The width the caption needs: its text (tabs expanded, at most 255
    // characters), the border on both sides, the caption offset and 6 more;
    // DefaultWidth without a caption.
    virtual int CalcWidth() const;
    // The same for any text, as if it were the caption.
    int CalcWidthOf(const QString& Text) const;
    // The client rectangle less border and frame.
    virtual QRect GetTextRect() const;
    // With AutoSize on, the width becomes CalcWidth.
    virtual void AdjustSize();
    // Whether a point of the pane lies in the status bar's size grip: the 12
    // pixels left of the bar's right edge, when the pane reaches that edge.
    virtual bool InSizeGripArea(const QPoint& Point) const;

    std::function<void(TBaseStatusPane*)> OnMouseEnter;
    std::function<void(TBaseStatusPane*)> OnMouseLeave;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

    virtual void Paint(QPainter& Canvas);
    virtual void DrawPaneFrame(QPainter& Canvas);
    virtual void DrawCaption(QPainter& Canvas, const QString& Text);
    virtual void MouseEnter();
    virtual void MouseLeave();
    // The left edge and baseline of a text drawn in the text rectangle as
    // the caption is (CaptionOffset, alignment, vertically centred).
    int CaptionX(const QRect& TextRect, int TextWidth) const;
    int CaptionBaseline(const QRect& TextRect) const;

private:
    Qt::Alignment FAlignment = Qt::AlignLeft;
    bool FAutoSize = false;
    int FDefaultWidth = 40;
    QColor FFontColor;
    int FBorderWidth = 1;
    QString FCaption;
    int FCaptionOffset = 2;
    QColor FFillColor;
    QColor FFlatColor = Qt::black;
    TFrameStyle FFrameStyle = TFrameStyle::fsStatus;
    QColor FCurrentColor;
};

class TVirStatusPane : public TBaseStatusPane {
    Q_OBJECT
public:
    explicit TVirStatusPane(QWidget* Parent = nullptr) : TBaseStatusPane(Parent) {}
};

}  // namespace orl
