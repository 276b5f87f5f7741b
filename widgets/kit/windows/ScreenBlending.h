#pragma once

#include <QString>

#include <functional>
#include <optional>

// Whether the screen blends a translucent top-level window (a box's shadow or
// veil) over the windows under it. On X11 that takes a compositing manager; an
// X server without one (Xvfb, many plain desktops) shows the translucent
// pixels black. Asked when a window that would be translucent is made, so a
// manager started or ended meanwhile counts from the next one on.
class ScreenBlending
{
public:
    // On the running application's platform; a test's answer when it set one.
    static bool Available();
    // The platform plugin's name and how to ask whether a compositing manager
    // runs: only X11 ("xcb") may lack one; the other platforms (Wayland,
    // offscreen) always blend.
    static bool Blends(const QString &platform, const std::function<bool()> &compositingManagerRunning);
    // Tests answer for the screen; std::nullopt asks it again.
    static void SetAnswer(std::optional<bool> answer);
};
