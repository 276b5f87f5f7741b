#include "app/helpers/WindowManagerHint.h"

#include <QX11Info>

#include <initializer_list>

// Last, and compiled outside the batches: Xlib's macros (Bool, None,
// Status ...) would reach Qt's headers after them.
#include <X11/Xlib.h>

namespace {

bool Send(quint64 window, const char *message, std::initializer_list<long> words)
{
    if (window == 0 || !QX11Info::isPlatformX11())
        return false;
    Display *display = QX11Info::display();
    if (!display)
        return false;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window);
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    int i = 0;
    for (long word : words)
        event.xclient.data.l[i++] = word;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
    return true;
}

} // namespace

namespace WindowManagerHint {

bool Activate(quint64 window)
{
    return Send(window, "_NET_ACTIVE_WINDOW", {2L, long(CurrentTime), 0L});
}

bool KeepAbove(quint64 window, bool on)
{
    if (window == 0 || !QX11Info::isPlatformX11() || !QX11Info::display())
        return false;
    const long above = long(XInternAtom(QX11Info::display(), "_NET_WM_STATE_ABOVE", False));
    return Send(window, "_NET_WM_STATE", {on ? 1L : 0L, above, 0L, 2L});
}

} // namespace WindowManagerHint
