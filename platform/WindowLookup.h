#pragma once

#include <QList>
#include <QString>

#include <atomic>

// One native window as the window lookup sees it: its handle, its window
// class and title, whether it is visible, and its child windows.
struct NativeWindow
{
    qint64 handle = 0;
    QString className;
    QString title;
    bool visible = false;
    QList<NativeWindow> children;
};

// The desktop's top-level windows with their children, as the Windows shell
// lists them (window classes such as "SHELLDLL_DefView"). The X11 desktop has
// no such windows: its lookup lists none. Tests install a fake that lists
// what they need.
class WindowLookup
{
public:
    virtual ~WindowLookup() = default;

    virtual QList<NativeWindow> TopLevelWindows() const = 0;

    // The lookup in use: the desktop's unless a test installed another one.
    static WindowLookup *Current();
    // Installs `lookup` (not owned); nullptr goes back to the desktop's.
    static void SetCurrent(WindowLookup *lookup);

private:
    static std::atomic<WindowLookup *> s_current;
};

// The lookup of this desktop: none of its windows are shell windows.
class DesktopWindowLookup : public WindowLookup
{
public:
    QList<NativeWindow> TopLevelWindows() const override { return {}; }
};

// A lookup the test fills by hand.
class FakeWindowLookup : public WindowLookup
{
public:
    void Add(const NativeWindow &window) { m_windows.append(window); }
    QList<NativeWindow> TopLevelWindows() const override { return m_windows; }

private:
    QList<NativeWindow> m_windows;
};
