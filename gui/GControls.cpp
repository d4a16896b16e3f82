/*
 * Paints frames as nested lines one pixel wide. DrawFrame turns a style into palette colours and a
 * helper, and the helpers come down to DrawBevel, which draws one line on the chosen sides and
 * moves in only those edges. The rectangle it returns is where the next, inner line goes, so the
 * order of calls decides which colour lies outside. Sizes are not checked: a rectangle narrower
 * than its lines comes back with Right less than Left.
 */
#include "gui/GControls.h"

#include <QPainter>

namespace orl {

namespace {

// The system colours of a frame, taken from the palette.
QColor ButtonShadow(const QPalette& P) { return P.color(QPalette::Dark); }
QColor ButtonHighlight(const QPalette& P) { return P.color(QPalette::Light); }
QColor Light3D(const QPalette& P) { return P.color(QPalette::Midlight); }
QColor DarkShadow3D(const QPalette& P) { return P.color(QPalette::Shadow); }
QColor ButtonText(const QPalette& P) { return P.color(QPalette::ButtonText); }
QColor WindowFrame(const QPalette& P) { return P.color(QPalette::WindowText); }

// A fill does not depend on the pen set on the canvas.
void Pixel(QPainter& Canvas, int X, int Y, const QColor& Color) { Canvas.fillRect(X, Y, 1, 1, Color); }

// A groove (C = shadow, E = highlight) or a bump (the other way round).
TEdgeRect DrawEtched(QPainter& Canvas, TEdgeRect R, const QColor& C, const QColor& E, TFrameSides Sides) {
    // The two bevels below are offset by one pixel, so neither reaches the top right and bottom
    // left corners. In a square from 0 to 10 these are (9,0) and (0,9), set here: E where the
    // right or bottom side is drawn, otherwise C to carry the top or left line to its full length.
    const bool left = Sides & sdLeft, top = Sides & sdTop, right = Sides & sdRight, bottom = Sides & sdBottom;
    if (right) Pixel(Canvas, R.Right - 1, R.Top, E);
    else if (top) Pixel(Canvas, R.Right - 1, R.Top, C);
    if (bottom) Pixel(Canvas, R.Left, R.Bottom - 1, E);
    else if (left) Pixel(Canvas, R.Left, R.Bottom - 1, C);
    // Where a neighbouring side is left out, one of the two lines would stop a pixel short at the
    // open end; these four pixels complete it.
    if (top && !left) Pixel(Canvas, R.Left, R.Top + 1, E);
    if (left && !top) Pixel(Canvas, R.Left + 1, R.Top, E);
    if (bottom && !right) Pixel(Canvas, R.Right - 1, R.Bottom - 2, C);
    if (right && !bottom) Pixel(Canvas, R.Right - 2, R.Bottom - 1, C);
    // E goes first and C over it, so C wins where they cross. From 0 to 10, E takes columns 1 and
    // 9, C columns 0 and 8, and C covers (8,1) and (1,8).
    DrawBevel(Canvas, {R.Left + 1, R.Top + 1, R.Right, R.Bottom}, E, E, Sides);
    DrawBevel(Canvas, {R.Left, R.Top, R.Right - 1, R.Bottom - 1}, C, C, Sides);
    if (left) R.Left += 2;
    if (top) R.Top += 2;
    if (right) R.Right -= 2;
    if (bottom) R.Bottom -= 2;
    return R;
}

}  // namespace

TEdgeRect DrawBevel(QPainter& Canvas, TEdgeRect R, const QColor& TopLeftColor, const QColor& BottomRightColor,
                    TFrameSides Sides) {
    const int width = R.Right - R.Left, height = R.Bottom - R.Top;
    // The right and bottom lines come last and own the corners they share with the top and left.
    // The edges move only after all four are drawn, so each line spans the full rectangle.
    if (Sides & sdLeft) Canvas.fillRect(R.Left, R.Top, 1, height, TopLeftColor);
    if (Sides & sdTop) Canvas.fillRect(R.Left, R.Top, width, 1, TopLeftColor);
    if (Sides & sdRight) Canvas.fillRect(R.Right - 1, R.Top, 1, height, BottomRightColor);
    if (Sides & sdBottom) Canvas.fillRect(R.Left, R.Bottom - 1, width, 1, BottomRightColor);
    if (Sides & sdLeft) ++R.Left;
    if (Sides & sdTop) ++R.Top;
    if (Sides & sdRight) --R.Right;
    if (Sides & sdBottom) --R.Bottom;
    return R;
}

TEdgeRect DrawBevels(QPainter& Canvas, TEdgeRect Rect, const QColor& TopLeftColor, const QColor& BottomRightColor,
                     int Count, TFrameSides Sides) {
    // A Count of zero or less draws nothing and returns Rect as it came.
    for (int i = 0; i < Count; ++i) Rect = DrawBevel(Canvas, Rect, TopLeftColor, BottomRightColor, Sides);
    return Rect;
}

TEdgeRect DrawRaisedLoweredFrame(QPainter& Canvas, TEdgeRect Rect, bool Lowered, TFrameSides Sides,
                                 const QPalette& P) {
    if (Lowered) {
        Rect = DrawBevel(Canvas, Rect, ButtonShadow(P), ButtonHighlight(P), Sides);
        return DrawBevel(Canvas, Rect, ButtonText(P), Light3D(P), Sides);
    }
    Rect = DrawBevel(Canvas, Rect, Light3D(P), ButtonText(P), Sides);
    return DrawBevel(Canvas, Rect, ButtonHighlight(P), ButtonShadow(P), Sides);
}

TEdgeRect DrawButtonFrame(QPainter& Canvas, TEdgeRect Rect, bool Down, TFrameSides Sides, const QPalette& P) {
    // A pressed button has one colour all round for each line, with no lit edge.
    if (Down) {
        Rect = DrawBevel(Canvas, Rect, ButtonText(P), ButtonText(P), Sides);
        return DrawBevel(Canvas, Rect, ButtonShadow(P), ButtonShadow(P), Sides);
    }
    Rect = DrawBevel(Canvas, Rect, ButtonHighlight(P), DarkShadow3D(P), Sides);
    return DrawBevel(Canvas, Rect, Light3D(P), ButtonShadow(P), Sides);
}

TEdgeRect DrawFrame(QPainter& Canvas, TEdgeRect Rect, TFrameStyle Style, TFrameSides Sides, const QPalette& P) {
    // With all sides, a 20 pixel square leaves 18 inside for the flat, status and popup styles,
    // and 16 for the other drawn ones.
    switch (Style) {
        case TFrameStyle::fsNone: return Rect;
        case TFrameStyle::fsFlat: return DrawBevel(Canvas, Rect, WindowFrame(P), WindowFrame(P), Sides);
        case TFrameStyle::fsStatus: return DrawBevel(Canvas, Rect, ButtonShadow(P), ButtonHighlight(P), Sides);
        case TFrameStyle::fsPopup: return DrawBevel(Canvas, Rect, ButtonHighlight(P), ButtonShadow(P), Sides);
        case TFrameStyle::fsRaised: return DrawRaisedLoweredFrame(Canvas, Rect, false, Sides, P);
        case TFrameStyle::fsLowered: return DrawRaisedLoweredFrame(Canvas, Rect, true, Sides, P);
        case TFrameStyle::fsButtonUp: return DrawButtonFrame(Canvas, Rect, false, Sides, P);
        case TFrameStyle::fsButtonDown: return DrawButtonFrame(Canvas, Rect, true, Sides, P);
        case TFrameStyle::fsGroove: return DrawEtched(Canvas, Rect, ButtonShadow(P), ButtonHighlight(P), Sides);
        case TFrameStyle::fsBump: return DrawEtched(Canvas, Rect, ButtonHighlight(P), ButtonShadow(P), Sides);
    }
    // Reached only by a value outside the enumeration, which is treated like fsNone.
    return Rect;
}

TEdgeRect DrawFrameAll(QPainter& Canvas, TEdgeRect Rect, TFrameStyle Style, const QPalette& Palette) {
    return DrawFrame(Canvas, Rect, Style, sdAll, Palette);
}

}  // namespace orl
