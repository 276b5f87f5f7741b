#pragma once

#include "widgets/kit/windows/FramelessDrag.h"

#include <QRect>
#include <QSystemTrayIcon>
#include <QWidget>

class MainMiddle;
class QGridLayout;
class TopBar;

// The one main window: frameless and translucent, 1130 x 760, with its own
// soft shadow in a 5-pixel border around a rounded 1120 x 750 panel holding
// the title bar and the page host. Start-up builds it hidden; the UI hub
// shows the login window first and the main window after a login. This form
// has no tray icon, popup overlay, loading mask or notice yet: they come with
// the window's own work.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    // Hands itself to the UI hub.
    MainWindow(QWidget *parent, bool startedAutomatically);

    // Builds the window and starts the login (UiDriverManager::showAutoLogin).
    bool InitWindow();
    void SetFixedGeometry(const QRect &rect);
    // Started with "/autoStart" (at log-on).
    bool IsAutoStart() const { return m_startedAutomatically; }
    QRect GetRestoreRect() const { return m_restoreRect; }
    void DragMousePress(QMouseEvent *event);
    void DragMouseMove(QMouseEvent *event);
    void DragMouseRelease(QMouseEvent *event);

    TopBar *topBar() const { return m_topBar; }
    MainMiddle *pageHost() const { return m_pageHost; }
    bool isMaximised() const { return m_maximised; }

public slots:
    void Mclose();
    // A single click (Trigger) brings the window up, or the login window
    // while nobody is signed in; other reasons are ignored.
    void iconActivated(QSystemTrayIcon::ActivationReason reason);
    void showSmall();
    // Hides the window; the program keeps running.
    void McloseHide();
    // Closes the window and leaves the event loop.
    void Qclose();
    void switch_normal_max_size();
    // Tray balloons; nothing while there is no tray icon.
    void Slot_ShowMessageToTrayIconBubble(int type, QString _title, QString _msg, QString _other);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BuildUi();
    QRect CentredRect() const;

    TopBar *m_topBar = nullptr;
    MainMiddle *m_pageHost = nullptr;
    int m_normalWidth = 1130;
    int m_normalHeight = 760;
    QGridLayout *m_frameGrid = nullptr;
    QGridLayout *m_panelGrid = nullptr;
    QGridLayout *m_contentGrid = nullptr;
    QRect m_workArea;
    QRect m_normalRect;
    QRect m_restoreRect;
    FramelessDrag m_drag;
    bool m_maximised = false;
    bool m_startedAutomatically = false;
    bool m_inited = false;
    bool m_trayClickGuard = false;
};
