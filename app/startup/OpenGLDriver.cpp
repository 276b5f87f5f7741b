#include "app/startup/OpenGLDriver.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QX11Info>

// Last, and compiled outside the batches: Xlib's and GLX's macros (Bool,
// None, Status ...) would reach Qt's headers after them.
#include <GL/glx.h>

namespace OpenGLDriver {

void *WindowDisplay(int *screen)
{
    if (!QX11Info::isPlatformX11() || QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets))
        return nullptr;
    // Qt's X platform tries GLX first unless told another integration.
    const QByteArray integration = qgetenv("QT_XCB_GL_INTEGRATION");
    if (!integration.isEmpty() && integration != "xcb_glx")
        return nullptr;
    Display *display = QX11Info::display();
    if (!display)
        return nullptr;
    *screen = QX11Info::appScreen();
    return display;
}

void Load(void *display, int screen)
{
    auto *x = static_cast<Display *>(display);
    int errorBase = 0;
    int eventBase = 0;
    if (!glXQueryExtension(x, &errorBase, &eventBase))
        return;
    // What Qt asks first when it gives a window its surface: the screen's
    // GLX extensions, which loads the driver and starts it for the display.
    glXQueryExtensionsString(x, screen);
}

} // namespace OpenGLDriver
