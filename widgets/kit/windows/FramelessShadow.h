#pragma once

class QPainter;
class QSize;
class QWidget;

// The soft shadow that the frameless, translucent top-level windows (main
// window, login window) paint in their 5-pixel border: a veil under the body
// and five fading rings.
//
// The rings are drawn once per process on a small tile; a window of any size
// is painted from the tile's corners, its middle row and column repeated
// along the edges, and a plain fill of the veil in the middle.
class FramelessShadow
{
public:
    // Call from the window's paintEvent.
    static void Paint(QWidget *window);
    // The shadow of a window of this size, painted onto a transparent device.
    static void Paint(QPainter &painter, const QSize &size);
    // The same shadow drawn directly, ring by ring (what the tile holds).
    static void PaintDirect(QPainter &painter, const QSize &size);
    // Alpha of ring i (0 innermost .. 4 outermost): 155 - sqrt(i) * 75, truncated.
    static int RingAlpha(int i);
};
