#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>

// Top-level windows of other programs, found by their class and title as the
// player bridges look for their players' windows, and brought to the front.
// On this system the desktop is an X11 display: the class is the class part of
// a window's WM_CLASS and the title its _NET_WM_NAME (else WM_NAME).
class WindowFinder
{
public:
    // A window of the desktop; 0 stands for none.
    using Handle = quint64;

    virtual ~WindowFinder() = default;

    // The first window whose class and title equal the given texts exactly; 0
    // when there is none or no desktop can be reached.
    virtual Handle Find(const QString &windowClass, const QString &title) = 0;
    // Shows the window again when it was minimised or hidden. False when it is gone.
    virtual bool Restore(Handle window) = 0;
    // Puts the window above all others and shows it. False when it is gone.
    virtual bool Raise(Handle window) = 0;

    // The finder in use: the X11 one of the display in $DISPLAY unless a test
    // installed another one.
    static WindowFinder *Current();
    // Installs `finder` (not owned); nullptr goes back to the X11 finder.
    static void SetCurrent(WindowFinder *finder);

private:
    static std::atomic<WindowFinder *> s_current;
};

// The windows of an X11 display. A call on the application's GUI thread for
// the display Qt's X11 plugin opened goes through the application's own
// connection; any other opens one of its own, so it works from any thread and
// whatever toolkit the program itself draws with.
class X11WindowFinder : public WindowFinder
{
public:
    // `display` empty: the one $DISPLAY names.
    explicit X11WindowFinder(const QByteArray &display = QByteArray());

    Handle Find(const QString &windowClass, const QString &title) override;
    bool Restore(Handle window) override;
    bool Raise(Handle window) override;

private:
    QByteArray m_display;
};

// Windows a test lists by hand; Restore and Raise are remembered.
class FakeWindowFinder : public WindowFinder
{
public:
    struct Window
    {
        Handle handle = 0;
        QString windowClass;
        QString title;
    };

    void Add(Handle handle, const QString &windowClass, const QString &title);
    void Clear() { m_windows.clear(); }
    const QList<Handle> &Restored() const { return m_restored; }
    const QList<Handle> &Raised() const { return m_raised; }
    int FindCount() const { return m_finds; }

    Handle Find(const QString &windowClass, const QString &title) override;
    bool Restore(Handle window) override;
    bool Raise(Handle window) override;

private:
    bool Has(Handle window) const;

    QList<Window> m_windows;
    QList<Handle> m_restored;
    QList<Handle> m_raised;
    int m_finds = 0;
};
