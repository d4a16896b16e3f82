#pragma once
// Three-dimensional frame lines for the program's own drawn controls. Each
// routine draws on some sides of a rectangle (right and bottom exclusive, as
// a window rectangle is) and gives back the rectangle inside the lines drawn.
// The colours are the roles of the palette: shadow, highlight, 3D light, 3D
// dark shadow, button text and window frame.

#include <QColor>
#include <QPalette>
#include <QRect>

class QPainter;

namespace orl {

enum class TFrameStyle { fsNone, fsFlat, fsGroove, fsBump, fsLowered, fsButtonDown, fsRaised, fsButtonUp, fsStatus, fsPopup };

// The sides of a frame, combined with |.
using TFrameSides = unsigned;
inline constexpr TFrameSides sdLeft = 1, sdTop = 2, sdRight = 4, sdBottom = 8;
inline constexpr TFrameSides sdAll = sdLeft | sdTop | sdRight | sdBottom;

// A rectangle by its edges; Right and Bottom lie just outside it.
struct TEdgeRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    static TEdgeRect From(const QRect& R) { return {R.x(), R.y(), R.x() + R.width(), R.y() + R.height()}; }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    bool operator==(const TEdgeRect&) const = default;
};

TEdgeRect DrawBevel(QPainter& Canvas, TEdgeRect Rect, const QColor& TopLeftColor, const QColor& BottomRightColor,
                    TFrameSides Sides);
TEdgeRect DrawBevels(QPainter& Canvas, TEdgeRect Rect, const QColor& TopLeftColor, const QColor& BottomRightColor,
                     int Count, TFrameSides Sides);
TEdgeRect DrawRaisedLoweredFrame(QPainter& Canvas, TEdgeRect Rect, bool Lowered, TFrameSides Sides,
                                 const QPalette& Palette = QPalette());
TEdgeRect DrawButtonFrame(QPainter& Canvas, TEdgeRect Rect, bool Down, TFrameSides Sides,
                          const QPalette& Palette = QPalette());
TEdgeRect DrawFrame(QPainter& Canvas, TEdgeRect Rect, TFrameStyle Style, TFrameSides Sides,
                    const QPalette& Palette = QPalette());
TEdgeRect DrawFrameAll(QPainter& Canvas, TEdgeRect Rect, TFrameStyle Style, const QPalette& Palette = QPalette());

}  // namespace orl
