#pragma once

class QWidget;

// The soft shadow that the frameless, translucent top-level windows (main
// window, login window) paint in their 5-pixel border: a veil under the body
// and five fading rings.
class FramelessShadow
{
public:
    // Call from the window's paintEvent.
    static void Paint(QWidget *window);
    // Alpha of ring i (0 innermost .. 4 outermost): 155 - sqrt(i) * 75, truncated.
    static int RingAlpha(int i);
};
