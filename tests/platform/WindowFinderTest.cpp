// The X11 window lookup against real windows on a private X display, made by
// the test with Xlib as another program would make them.
#include "platform/WindowFinder.h"
#include "support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <memory>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A new fixture, and with it a new server, is built for each test, so windows left behind by one
// test cannot be found or stacked among those of the next.
class WindowFinderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xvfb = std::make_unique<XvfbDisplay>();
        // A machine without the server program skips the test; one where the program is installed
        // but does not run fails it. Both leave display null, and TearDown still runs after
        // either.
        if (!xvfb->isInstalled())
            GTEST_SKIP() << xvfb->whyNot().toStdString();
        ASSERT_TRUE(xvfb->isRunning()) << xvfb->whyNot().toStdString();
        display = XOpenDisplay(xvfb->name().constData());
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override
    {
        if (display)
            XCloseDisplay(display);
        // The server goes last: Xlib ends the whole process when it finds the server gone under an
        // open connection.
        xvfb.reset();
    }

    // A window of the class; the title as _NET_WM_NAME (UTF-8) or, with
    // oldTitle, only as WM_NAME.
    Window Make(Window parent, const char *windowClass, const QString &title, bool oldTitle = false, int x = 10)
    {
        const Window w = XCreateSimpleWindow(display, parent, x, 10, 100, 80, 0, 0, 0);
        XClassHint hint;
        // XClassHint takes pointers to writable characters, so the texts are held in byte arrays
        // that live until XSetClassHint has sent them.
        QByteArray name = "instance";
        QByteArray cls = windowClass;
        hint.res_name = name.data();
        hint.res_class = cls.data();
        XSetClassHint(display, w, &hint);
        const QByteArray utf8 = title.toUtf8();
        if (oldTitle) {
            XStoreName(display, w, utf8.constData());
        } else {
            // Format 8 makes the length a count of bytes, not of characters, which is what
            // utf8.size() gives for a Chinese title.
            XChangeProperty(display, w, XInternAtom(display, "_NET_WM_NAME", False),
                            XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(utf8.constData()), utf8.size());
        }
        XMapWindow(display, w);
        // Xlib buffers its requests. Waiting until the server has handled them lets a lookup over
        // another connection see the finished window.
        XSync(display, False);
        return w;
    }

    bool Viewable(Window w)
    {
        XSync(display, False);
        XWindowAttributes a;
        // IsViewable also needs every ancestor to be mapped, so a mapped window within an unmapped
        // frame would count as hidden.
        return XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable;
    }

    // The root's children, bottom first.
    QList<Window> Stack()
    {
        XSync(display, False);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &n);
        QList<Window> out;
        // The server lists children from bottom to top, so last() of the result is the topmost
        // window. If the query fails, n stays 0 and the list is empty.
        for (unsigned int i = 0; i < n; ++i)
            out << children[i];
        if (children)
            XFree(children);
        return out;
    }

    std::unique_ptr<XvfbDisplay> xvfb;
    Display *display = nullptr;
};

TEST_F(WindowFinderTest, FindsByClassAndExactTitleAtAnyDepth)
{
    const Window root = DefaultRootWindow(display);
    const Window player = Make(root, "UnrealWindow", "Nimbrel (32-bit, PCD3D_SM5)");
    const Window frame = Make(root, "Frame", "frame");
    // A child of the frame and not of the root, so a search of the root's direct children alone
    // would miss it.
    const Window inside = Make(frame, "Tool", "播放器 \"一\"");
    const Window old = Make(root, "Legacy", "legacy title", true);
    X11WindowFinder finder;
    const struct
    {
        const char *label;
        const char *windowClass;
        QString title;
        Window expected;
    } rows[] = {
        {"class and title", "UnrealWindow", "Nimbrel (32-bit, PCD3D_SM5)", player},
        {"another title", "UnrealWindow", "Nimbrel (32-bit, PCD3D_SM4)", 0},
        {"another class", "UnrealWindowX", "Nimbrel (32-bit, PCD3D_SM5)", 0},
        {"a part of the title", "UnrealWindow", "Nimbrel", 0},
        {"inside a frame, Chinese title", "Tool", "播放器 \"一\"", inside},
        {"WM_NAME only", "Legacy", "legacy title", old},
        {"no class", "", "frame", 0},
    };
    for (const auto &row : rows)
        EXPECT_EQ(finder.Find(row.windowClass, row.title), WindowFinder::Handle(row.expected)) << row.label;
    // The finder in use is this one unless a test installs another.
    EXPECT_EQ(WindowFinder::Current()->Find("UnrealWindow", "Nimbrel (32-bit, PCD3D_SM5)"), WindowFinder::Handle(player));
    FakeWindowFinder fake;
    WindowFinder::SetCurrent(&fake);
    EXPECT_EQ(WindowFinder::Current()->Find("UnrealWindow", "Nimbrel (32-bit, PCD3D_SM5)"), 0u);
    // The fake lives in this test body while the current finder is shared, so it must be
    // uninstalled before the body ends. The check above is an EXPECT, which does not return early
    // and skip this.
    WindowFinder::SetCurrent(nullptr);
}

TEST_F(WindowFinderTest, RestoreShowsAHiddenWindowAndRaisePutsItOnTop)
{
    const Window root = DefaultRootWindow(display);
    const Window player = Make(root, "UnrealWindow", "Nimbrel (32-bit, PCD3D_SM5)");
    const Window other = Make(root, "Other", "other", false, 20);
    X11WindowFinder finder;
    XUnmapWindow(display, player);
    ASSERT_FALSE(Viewable(player));
    EXPECT_TRUE(finder.Restore(player));
    EXPECT_TRUE(Viewable(player));

    // Puts the other window on top first, so that the player being last afterwards can only come
    // from Raise.
    XRaiseWindow(display, other);
    ASSERT_EQ(Stack().last(), other);
    EXPECT_TRUE(finder.Raise(player));
    EXPECT_EQ(Stack().last(), player);

    XDestroyWindow(display, other);
    XSync(display, False);
    // The handle is now stale. A request on a destroyed window raises an X error, which Xlib's
    // default handler answers by ending the process, so the finder has to report false and live
    // on.
    EXPECT_FALSE(finder.Restore(other));
    EXPECT_FALSE(finder.Raise(other));
    EXPECT_EQ(finder.Find("Other", "other"), 0u);
}

TEST_F(WindowFinderTest, WithoutADisplayNothingIsFound)
{
    // A display number on which no server is expected; the 1 below is just some handle that is not
    // 0.
    X11WindowFinder nowhere(":65000");
    EXPECT_EQ(nowhere.Find("UnrealWindow", "Nimbrel (32-bit, PCD3D_SM5)"), 0u);
    EXPECT_FALSE(nowhere.Restore(1));
    EXPECT_FALSE(nowhere.Raise(1));
}

} // namespace

// Xlib's plain-word macros end with this file.
#include "platform/XlibMacrosEnd.h"
