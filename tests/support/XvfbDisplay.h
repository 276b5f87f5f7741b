#pragma once

#include <QByteArray>
#include <QString>

// A private X display for tests that need real windows (the stand-in player's):
// starts Xvfb on a free display number (from :99 on, as xvfb-run picks one)
// and points DISPLAY at it for the life of the object; stops that Xvfb (by
// its process id) and puts DISPLAY back.
//
//   XvfbDisplay display;
//   if (!display.isInstalled()) GTEST_SKIP() << display.whyNot();
//   ASSERT_TRUE(display.isRunning()) << display.whyNot();
class XvfbDisplay
{
public:
    // screen: Xvfb's "-screen 0" value, width x height x depth.
    explicit XvfbDisplay(const char *screen = "800x600x24");
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay &) = delete;
    XvfbDisplay &operator=(const XvfbDisplay &) = delete;

    // Tests skip only when Xvfb is not there; one that does not start is a failure.
    bool isInstalled() const { return m_installed; }
    bool isRunning() const { return m_pid > 0 && !m_name.isEmpty(); }
    // ":N".
    QByteArray name() const { return m_name; }
    QString whyNot() const { return m_why; }

private:
    bool m_installed = false;
    qint64 m_pid = 0;
    QByteArray m_name;
    QString m_why;
    QByteArray m_oldDisplay;
    bool m_hadDisplay = false;
};
