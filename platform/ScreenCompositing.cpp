#include "platform/ScreenCompositing.h"

#include <QX11Info>

#include <X11/Xlib.h>

namespace ScreenCompositing {

bool ManagerRunning(const QByteArray &displayName)
{
    Display *display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display)
        return false;
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    const Atom atom = XInternAtom(display, selection.constData(), False);
    const bool running = atom != None && XGetSelectionOwner(display, atom) != None;
    XCloseDisplay(display);
    return running;
}

bool ManagerRunningForApplication()
{
    return QX11Info::isPlatformX11() && QX11Info::isCompositingManagerRunning();
}

} // namespace ScreenCompositing
