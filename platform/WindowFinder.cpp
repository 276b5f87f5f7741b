#include "platform/WindowFinder.h"

#include <QCoreApplication>
#include <QThread>
#include <QX11Info>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

std::atomic<WindowFinder *> WindowFinder::s_current{nullptr};

WindowFinder *WindowFinder::Current()
{
    WindowFinder *finder = s_current.load();
    if (finder)
        return finder;
    static X11WindowFinder x11;
    return &x11;
}

void WindowFinder::SetCurrent(WindowFinder *finder)
{
    s_current.store(finder);
}

namespace {

// Windows can go away while they are looked at; the errors that follow are
// expected and must not end the program (Xlib's default handler exits).
int IgnoreXError(Display *, XErrorEvent *)
{
    return 0;
}

// The application's own connection when the call is made on its GUI thread
// and asks the display Qt's X11 plugin opened (whose Xlib errors Qt already
// ignores): a new connection would read the X authority file there, at every
// raise.
Display *ApplicationDisplay(const QByteArray &name)
{
    const QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread() || !QX11Info::isPlatformX11())
        return nullptr;
    Display *display = QX11Info::display();
    if (!display)
        return nullptr;
    const QByteArray wanted = name.isEmpty() ? qgetenv("DISPLAY") : name;
    return wanted == DisplayString(display) ? display : nullptr;
}

// The connection of one call: the application's own on its GUI thread,
// else one of its own with the error handler of this finder.
class Connection
{
public:
    explicit Connection(const QByteArray &name) : m_display(ApplicationDisplay(name)), m_own(!m_display)
    {
        if (!m_own)
            return;
        m_display = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
        if (m_display)
            m_oldHandler = XSetErrorHandler(IgnoreXError);
    }
    ~Connection()
    {
        if (!m_display)
            return;
        if (!m_own) {
            XFlush(m_display);
            return;
        }
        XSync(m_display, False);
        XSetErrorHandler(m_oldHandler);
        XCloseDisplay(m_display);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    Display *get() const { return m_display; }

private:
    Display *m_display;
    bool m_own;
    int (*m_oldHandler)(Display *, XErrorEvent *) = nullptr;
};

QString ClassOf(Display *display, Window window)
{
    XClassHint hint;
    hint.res_name = nullptr;
    hint.res_class = nullptr;
    if (!XGetClassHint(display, window, &hint))
        return QString();
    const QString name = hint.res_class ? QString::fromLocal8Bit(hint.res_class) : QString();
    if (hint.res_name)
        XFree(hint.res_name);
    if (hint.res_class)
        XFree(hint.res_class);
    return name;
}

QString TitleOf(Display *display, Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data)
            == Success
        && data) {
        const QString title = (type == utf8 && format == 8)
                                  ? QString::fromUtf8(reinterpret_cast<const char *>(data), int(count))
                                  : QString();
        XFree(data);
        if (!title.isEmpty())
            return title;
    }
    char *name = nullptr;
    if (!XFetchName(display, window, &name) || !name)
        return QString();
    const QString title = QString::fromLatin1(name);
    XFree(name);
    return title;
}

// Depth-first from `parent`: window managers put the program's window inside
// frames of their own, a few levels down.
Window FindBelow(Display *display, Window parent, const QString &windowClass, const QString &title, int depth)
{
    Window root = 0;
    Window up = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    std::unique_ptr<Window, int (*)(void *)> owned(children, XFree);
    for (unsigned int i = 0; i < count; ++i) {
        if (ClassOf(display, children[i]) == windowClass && TitleOf(display, children[i]) == title)
            return children[i];
    }
    if (depth <= 0)
        return 0;
    for (unsigned int i = 0; i < count; ++i) {
        if (Window found = FindBelow(display, children[i], windowClass, title, depth - 1))
            return found;
    }
    return 0;
}

bool Exists(Display *display, Window window)
{
    XWindowAttributes attributes;
    return window != 0 && XGetWindowAttributes(display, window, &attributes) != 0;
}

} // namespace

X11WindowFinder::X11WindowFinder(const QByteArray &display) : m_display(display)
{
}

WindowFinder::Handle X11WindowFinder::Find(const QString &windowClass, const QString &title)
{
    Connection connection(m_display);
    Display *display = connection.get();
    if (!display || windowClass.isEmpty())
        return 0;
    return Handle(FindBelow(display, DefaultRootWindow(display), windowClass, title, 3));
}

bool X11WindowFinder::Restore(Handle handle)
{
    Connection connection(m_display);
    Display *display = connection.get();
    const Window window = Window(handle);
    if (!display || !Exists(display, window))
        return false;
    // Ask the window manager (when there is one) to bring it back as a pager
    // does, and map it for a desktop without one.
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XMapRaised(display, window);
    XFlush(display);
    return true;
}

bool X11WindowFinder::Raise(Handle handle)
{
    Connection connection(m_display);
    Display *display = connection.get();
    const Window window = Window(handle);
    if (!display || !Exists(display, window))
        return false;
    XMapWindow(display, window);
    XRaiseWindow(display, window);
    XFlush(display);
    return true;
}

void FakeWindowFinder::Add(Handle handle, const QString &windowClass, const QString &title)
{
    m_windows.append({handle, windowClass, title});
}

WindowFinder::Handle FakeWindowFinder::Find(const QString &windowClass, const QString &title)
{
    ++m_finds;
    for (const Window &w : m_windows) {
        if (w.windowClass == windowClass && w.title == title)
            return w.handle;
    }
    return 0;
}

bool FakeWindowFinder::Has(Handle window) const
{
    for (const Window &w : m_windows) {
        if (w.handle == window)
            return true;
    }
    return false;
}

bool FakeWindowFinder::Restore(Handle window)
{
    if (!Has(window))
        return false;
    m_restored.append(window);
    return true;
}

bool FakeWindowFinder::Raise(Handle window)
{
    if (!Has(window))
        return false;
    m_raised.append(window);
    return true;
}

// Xlib's plain-word macros end with this file.
#include "platform/XlibMacrosEnd.h"
