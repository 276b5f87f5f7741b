#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

class QMenu;

// The icon in the desktop's notification area (the system tray): a picture, a
// context menu, balloon messages and its activation (click, double click).
// The desktop form wraps QSystemTrayIcon, which needs a tray host on the
// desktop (under X a tray such as trayer); tests install a recording fake,
// since an offscreen desktop has none.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    virtual void SetIcon(const QIcon &icon) = 0;
    virtual void SetContextMenu(QMenu *menu) = 0;
    virtual void SetToolTip(const QString &text) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;
    virtual void ShowMessage(const QString &title, const QString &message, QSystemTrayIcon::MessageIcon icon,
                             int milliseconds) = 0;

signals:
    void activated(QSystemTrayIcon::ActivationReason reason);
};

class DesktopTrayIcon : public TrayIcon
{
    Q_OBJECT

public:
    DesktopTrayIcon();
    ~DesktopTrayIcon() override;

    void SetIcon(const QIcon &icon) override;
    void SetContextMenu(QMenu *menu) override;
    void SetToolTip(const QString &text) override;
    void Show() override;
    void Hide() override;
    bool IsVisible() const override;
    void ShowMessage(const QString &title, const QString &message, QSystemTrayIcon::MessageIcon icon,
                     int milliseconds) override;

private:
    QSystemTrayIcon *m_icon = nullptr;
};

// Records what the program asks of its tray icon; Activate plays a click.
class FakeTrayIcon : public TrayIcon
{
    Q_OBJECT

public:
    struct Message {
        QString title;
        QString message;
        QSystemTrayIcon::MessageIcon icon;
        int milliseconds;
    };

    void SetIcon(const QIcon &icon) override { this->icon = icon; }
    void SetContextMenu(QMenu *menu) override { this->menu = menu; }
    void SetToolTip(const QString &text) override { toolTip = text; }
    void Show() override { visible = true; }
    void Hide() override { visible = false; }
    bool IsVisible() const override { return visible; }
    void ShowMessage(const QString &title, const QString &message, QSystemTrayIcon::MessageIcon icon,
                     int milliseconds) override;
    void Activate(QSystemTrayIcon::ActivationReason reason) { emit activated(reason); }

    QIcon icon;
    QMenu *menu = nullptr;
    QString toolTip;
    bool visible = false;
    QList<Message> messages;
};

namespace Tray {

// A new tray icon of the installed kind (the desktop's unless a test set
// another). The caller owns it.
TrayIcon *Create();
// Null puts the desktop's kind back.
void SetFactory(std::function<TrayIcon *()> factory);

} // namespace Tray
