#pragma once

#include "support/WaitUntil.h"
#include "support/XvfbDisplay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>

// The real X pointer and windows for tests that run this program once more on
// a private display as a window's owner (a "child" case selected by an
// environment switch) and drive that window with xdotool from the parent.

// xdotool's output, trimmed; empty when it did not finish within
// kOtherProcessBoundMs (a search waits for the window's owner to show it).
inline QString RunXdotool(const QStringList &args)
{
    QProcess tool;
    tool.start("xdotool", args);
    if (!tool.waitForFinished(kOtherProcessBoundMs))
        return QString();
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

// The first visible window whose title matches the pattern, waited for; empty
// when none shows.
inline QString XdotoolFindWindow(const QString &titlePattern)
{
    return RunXdotool({"search", "--sync", "--onlyvisible", "--name", titlePattern}).section('\n', 0, 0);
}

// Where the window stands on the display and its size; (-9999, -9999) and
// no size when xdotool cannot tell.
inline QRect XdotoolWindowGeometry(const QString &window)
{
    QRect at(-9999, -9999, 0, 0);
    for (const QString &line : RunXdotool({"getwindowgeometry", "--shell", window}).split('\n')) {
        if (line.startsWith("X="))
            at.moveLeft(line.mid(2).toInt());
        if (line.startsWith("Y="))
            at.moveTop(line.mid(2).toInt());
        if (line.startsWith("WIDTH="))
            at.setWidth(line.mid(6).toInt());
        if (line.startsWith("HEIGHT="))
            at.setHeight(line.mid(7).toInt());
    }
    return at;
}

// The window's geometry once it is where the test wants it, or the last one
// seen when kOtherProcessBoundMs ran out: its owner moves it from its own
// event loop, which a busy machine may hold for seconds.
inline QRect XdotoolWaitForGeometry(const QString &window, const std::function<bool(const QRect &)> &reached)
{
    QElapsedTimer waited;
    waited.start();
    QRect at = XdotoolWindowGeometry(window);
    while (!reached(at) && waited.elapsed() < kOtherProcessBoundMs) {
        QThread::msleep(20);
        at = XdotoolWindowGeometry(window);
    }
    return at;
}

// Starts this test program on the display, with childSwitch set and only the
// given test case run: the window's side of a real-pointer test. Its errors
// go to this program's.
inline void StartChildOnDisplay(QProcess &child, const XvfbDisplay &display, const char *childSwitch,
                                const QString &testCase)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(childSwitch, "1");
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", QString::fromLatin1(display.name()));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + testCase});
}
