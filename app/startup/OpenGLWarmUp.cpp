#include "app/startup/OpenGLWarmUp.h"

#include <QGuiApplication>

#include <dlfcn.h>

#include <exception>
#include <thread>

namespace {

// Xlib's and GLX's entry points, looked up rather than linked: the program
// names no OpenGL library of its own.
using OpenDisplay = void *(*)(const char *);
using CloseDisplay = int (*)(void *);
using DefaultScreen = int (*)(void *);
using Free = int (*)(void *);
using ChooseConfig = void **(*)(void *, int, const int *, int *);

// What Qt asks for a widget window: a double-buffered RGBA window config.
const int kConfigAttributes[] = {0x8010 /* GLX_DRAWABLE_TYPE */, 0x1 /* GLX_WINDOW_BIT */,
                                 0x8011 /* GLX_RENDER_TYPE */, 0x1 /* GLX_RGBA_BIT */,
                                 5 /* GLX_DOUBLEBUFFER */, 1, 0 /* None */};

void WarmUp()
{
    void *x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    void *gl = x11 ? ::dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!gl)
        return;  // the handles stay: the window loads the same libraries
    const auto open = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
    const auto close = reinterpret_cast<CloseDisplay>(::dlsym(x11, "XCloseDisplay"));
    const auto screen = reinterpret_cast<DefaultScreen>(::dlsym(x11, "XDefaultScreen"));
    const auto free = reinterpret_cast<Free>(::dlsym(x11, "XFree"));
    const auto choose = reinterpret_cast<ChooseConfig>(::dlsym(gl, "glXChooseFBConfig"));
    if (!open || !close || !screen || !free || !choose)
        return;
    void *display = open(nullptr);
    if (!display)
        return;
    int count = 0;
    // Choosing a config loads the driver of the display's screen.
    if (void **configs = choose(display, screen(display), kConfigAttributes, &count))
        free(configs);
    close(display);
}

} // namespace

void StartOpenGLWarmUp()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    try {
        // Never joined: it ends on its own, and a program that ends first
        // waits at most for the library load under way.
        std::thread(WarmUp).detach();
    } catch (const std::exception &) {
        // No thread: the window loads the driver itself.
    }
}
