#pragma once

#include "widgets/kit/windows/FramelessDrag.h"

#include <QRect>
#include <QSystemTrayIcon>
#include <QWidget>

#include <functional>

class MainMiddle;
class QAction;
class QGridLayout;
class QMenu;
class SlicedBuild;
class StageLevelWidgetsContainer;
class TopBar;
class TrayIcon;
class UI_ActionMsgNotice;
class UiLoadingMask;

// The one main window: frameless and translucent, 1130 x 760, with its own
// soft shadow in a 5-pixel border around a rounded 1120 x 750 panel (where the
// screen cannot blend a translucent window: opaque, 1120 x 751 with the
// plate's top row, the rounded corners cut from the window; FramelessShadow)
// that holds the title bar over the page host, the popup overlay and the
// loading mask;
// the action notice floats over it. It owns the tray icon with its menu
// ("帮助 (&H)", "关于 (&A)", "退出 (&Q)") and balloon messages. Closing from the
// title bar only hides the window; the program runs on in the tray until Quit.
// Start-up makes it hidden with its tray icon only; its title bar, pages,
// popup overlay, loading mask and notice are made in slices while the login
// window waits for the person (from its first paint, once the program's code
// is read in: CodeReadAhead), finished at the first sign-in if the slices
// have not ended by then (BuildContent, through the UI hub), and kept for
// later sessions. The UI hub shows the login window first
// and the main window after a login.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    enum { NormalWidth = 1130, NormalHeight = 760, TrayInfoMs = 5000, TrayShortMs = 2000 };

    // Hands itself to the UI hub.
    MainWindow(QWidget *parent, bool startedAutomatically);
    // The tray icon and its menu have no parent; they go with the window.
    ~MainWindow() override;

    // Sets up the window itself (flags, size, place, icon), the tray icon and
    // its menu, then starts the login (UiDriverManager::showAutoLogin); after
    // the first window's first paint and the read-ahead of the program's code
    // the content is made in slices (BuildContentInSlices). Always true.
    bool InitWindow();
    // Builds the title bar over the page host (which mounts the pages), the
    // popup overlay, the loading mask and the notice, or what the slices
    // have not made of them yet; they register with the UI hub as they are
    // made. True when it built them (or their rest) now, false when they
    // were built before.
    bool BuildContent();
    // The same, a few steps a turn of the event loop (SlicedBuild), each
    // well under what a person notices; nothing when it is built or being
    // built.
    void BuildContentInSlices();
    bool IsContentBuilt() const { return m_contentBuilt; }
    // then() once the content is built: at once when it is, else when its
    // slices (started now if they were not) have made the rest, a turn at a
    // time; nothing if context goes first.
    void WhenContentBuilt(QObject *context, std::function<void()> then);
    void SetFixedGeometry(const QRect &rect);
    // Started with "/autoStart" (at log-on).
    bool IsAutoStart() const { return m_startedAutomatically; }
    QRect GetRestoreRect() const { return m_restoreRect; }
    QRect GetWorkArea() const { return m_workArea; }
    void DragMousePress(QMouseEvent *event);
    void DragMouseMove(QMouseEvent *event);
    void DragMouseRelease(QMouseEvent *event);

    TopBar *topBar() const { return m_topBar; }
    MainMiddle *pageHost() const { return m_pageHost; }
    UiLoadingMask *loadingMask() const { return m_loadingMask; }
    StageLevelWidgetsContainer *overlay() const { return m_overlay; }
    UI_ActionMsgNotice *notice() const { return m_notice; }
    TrayIcon *trayIcon() const { return m_tray; }
    QMenu *trayMenu() const { return m_trayMenu; }
    bool isMaximised() const { return m_maximised; }
    // Translucent with the shadow in its border (decided when it is made).
    bool isShadowed() const { return m_shadowed; }

public slots:
    // Quit from the tray menu: as Qclose.
    void Mclose();
    void openAbout();
    void openHelp();
    // A single click (Trigger) brings the window up (built first when it was
    // not), or the login window while nobody is signed in; other reasons are
    // ignored.
    void iconActivated(QSystemTrayIcon::ActivationReason reason);
    void showSmall();
    // Hides the window; the tray icon stays and the program keeps running.
    void McloseHide();
    // Hides the tray icon, closes the window and leaves the event loop.
    void Qclose();
    void switch_normal_max_size();
    // Type 1: an information balloon for 5000 ms; type 2 for 2000 ms; any
    // other type shows nothing. _other is not used.
    void Slot_ShowMessageToTrayIconBubble(int type, QString _title, QString _msg, QString _other);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The content as steps of the build (at once when null): the frame with
    // the title bar, the page host and its pages, the overlays.
    void BuildUi(SlicedBuild *build);
    void BuildFrame();
    void BuildOverlays();
    // Behind the login window, the window on the screen and the buffer its
    // paints go to made ahead, the buffer's memory written a band a step.
    void PrepareOnScreenWindow(SlicedBuild *build);
    void TouchPaintBuffer(const QRect &band);
    void StartBuild();
    void BuildTray();
    QRect CentredRect() const;

    TopBar *m_topBar = nullptr;
    MainMiddle *m_pageHost = nullptr;
    UiLoadingMask *m_loadingMask = nullptr;
    StageLevelWidgetsContainer *m_overlay = nullptr;
    UI_ActionMsgNotice *m_notice = nullptr;
    int m_normalWidth = NormalWidth;
    int m_normalHeight = NormalHeight;
    QGridLayout *m_frameGrid = nullptr;
    QGridLayout *m_panelGrid = nullptr;
    QGridLayout *m_contentGrid = nullptr;
    QRect m_workArea;
    QRect m_normalRect;
    QRect m_restoreRect;
    FramelessDrag m_drag;
    bool m_maximised = false;
    bool m_shadowed = true;
    bool m_startedAutomatically = false;
    bool m_inited = false;
    bool m_contentBuilt = false;
    // The content's build while it is going.
    SlicedBuild *m_build = nullptr;
    TrayIcon *m_tray = nullptr;
    QMenu *m_trayMenu = nullptr;
    QAction *m_aboutAction = nullptr;
    QAction *m_helpAction = nullptr;
    QAction *m_quitAction = nullptr;
    bool m_trayClickGuard = false;
};
