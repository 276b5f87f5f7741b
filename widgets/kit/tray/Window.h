#pragma once

#include <QSystemTrayIcon>
#include <QWidget>

class QAction;
class QMenu;
class QPushButton;
class TrayIcon;

// A small test window for the tray: one button and a tray icon whose menu
// hides, maximises, restores the window or quits, and whose clicks are
// answered with balloons naming the kind of click. The icon shows from
// construction on; the window itself does not show itself.
class Window : public QWidget
{
    Q_OBJECT

public:
    Window();

    void showClickMessage(const char *title);

    QPushButton *button() const { return m_button; }
    TrayIcon *trayIcon() const { return m_trayIcon; }
    QMenu *trayMenu() const { return m_trayMenu; }

public slots:
    void showMessage();
    void iconActivated(QSystemTrayIcon::ActivationReason reason);

private:
    void buildTrayActions();
    void buildTrayMenu();

    QPushButton *m_button = nullptr;
    TrayIcon *m_trayIcon = nullptr;
    QMenu *m_trayMenu = nullptr;
    QAction *m_minimizeAction = nullptr;
    QAction *m_maximizeAction = nullptr;
    QAction *m_restoreAction = nullptr;
    QAction *m_quitAction = nullptr;
};
