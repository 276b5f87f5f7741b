#pragma once

#include <QtGlobal>

class QPainter;
class QSize;
class QWidget;

// The soft shadow that the frameless, translucent top-level windows (main
// window, login window) paint in their 5-pixel border: a veil under the body
// and five fading rings.
//
// Only a screen that blends a translucent window over the others shows it
// (ScreenBlending): elsewhere (an X server without a compositing manager)
// the border and the rounded corners would reach the screen black. There
// the frameless windows are opaque, without the border, their corners cut
// from the window itself (Dress, Margin, CutCorners).
//
// The rings are drawn once per process on a small tile; a window of any size
// is painted from the tile's corners, its middle row and column repeated
// along the edges, and a plain fill of the veil in the middle.
class FramelessShadow
{
public:
    enum { Border = 5 };

    // Translucent when the screen blends; returns whether it does (the
    // window then paints the shadow in a border of Margin(true)).
    static bool Dress(QWidget *window);
    static int Margin(bool shadowed) { return shadowed ? int(Border) : 0; }
    // An opaque window's corners rounded as its body's, cut from the window:
    // call again after a resize.
    static void CutCorners(QWidget *window, qreal radius);
    // Call from the window's paintEvent.
    static void Paint(QWidget *window);
    // The shadow of a window of this size, painted onto a transparent device.
    static void Paint(QPainter &painter, const QSize &size);
    // The same shadow drawn directly, ring by ring (what the tile holds).
    static void PaintDirect(QPainter &painter, const QSize &size);
    // Alpha of ring i (0 innermost .. 4 outermost): 155 - sqrt(i) * 75, truncated.
    static int RingAlpha(int i);
};
