// Whether a compositing manager runs, asked of a private X display on which
// the test plays the manager: it takes the screen's selection, as a manager
// does when it starts, and gives it up again.
#include "platform/ScreenCompositing.h"
#include "support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <memory>

#include <X11/Xlib.h>

namespace {

TEST(ScreenCompositing, RunsWhileTheScreensSelectionHasAnOwner)
{
    auto xvfb = std::make_unique<XvfbDisplay>();
    if (!xvfb->isInstalled())
        GTEST_SKIP() << xvfb->whyNot().toStdString();
    ASSERT_TRUE(xvfb->isRunning()) << xvfb->whyNot().toStdString();
    Display *manager = XOpenDisplay(xvfb->name().constData());
    ASSERT_NE(manager, nullptr);

    EXPECT_FALSE(ScreenCompositing::ManagerRunning(xvfb->name()));
    // The empty name is $DISPLAY, which the Xvfb points at.
    EXPECT_FALSE(ScreenCompositing::ManagerRunning(QByteArray()));

    const Window owner = XCreateSimpleWindow(manager, DefaultRootWindow(manager), 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = XInternAtom(manager, "_NET_WM_CM_S0", False);
    XSetSelectionOwner(manager, selection, owner, CurrentTime);
    XSync(manager, False);
    EXPECT_TRUE(ScreenCompositing::ManagerRunning(xvfb->name()));
    EXPECT_TRUE(ScreenCompositing::ManagerRunning(QByteArray()));

    // Another screen's selection is another manager's.
    XSetSelectionOwner(manager, selection, None, CurrentTime);
    XSetSelectionOwner(manager, XInternAtom(manager, "_NET_WM_CM_S1", False), owner, CurrentTime);
    XSync(manager, False);
    EXPECT_FALSE(ScreenCompositing::ManagerRunning(xvfb->name()));

    XDestroyWindow(manager, owner);
    XCloseDisplay(manager);
}

TEST(ScreenCompositing, ADisplayThatCannotBeOpenedHasNone)
{
    EXPECT_FALSE(ScreenCompositing::ManagerRunning(":not-a-display"));
}

} // namespace
