#pragma once

#include <QPoint>
#include <QSystemTrayIcon>
#include <QWidget>

// What the updater's two frameless windows share: the updater's tray icon
// (shown at once; a plain click on it shows the window again) and dragging by
// any point of the window, where a release with the window's top above the
// screen puts it back at y = 0.
class UpdaterTrayWindow : public QWidget
{
    Q_OBJECT

public:
    explicit UpdaterTrayWindow(QWidget *parent = nullptr);
    ~UpdaterTrayWindow() override;

    QSystemTrayIcon *TrayIcon() const { return m_tray; }

public slots:
    void iconActivated(QSystemTrayIcon::ActivationReason reason);

protected:
    // Window frame, title and icon of an updater window.
    void SetUpWindow(const QSize &size);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QSystemTrayIcon *m_tray = nullptr;
    bool m_dragging = false;
    QPoint m_windowPos;
    QPoint m_pressPos;
    QPoint m_offset;
};
