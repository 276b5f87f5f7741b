#include "platform/TrayIcon.h"

#include <QMenu>
#include <QMutex>

DesktopTrayIcon::DesktopTrayIcon() : m_icon(new QSystemTrayIcon())
{
    connect(m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::activated);
}

DesktopTrayIcon::~DesktopTrayIcon()
{
    delete m_icon;
}

void DesktopTrayIcon::SetIcon(const QIcon &icon)
{
    m_icon->setIcon(icon);
}

void DesktopTrayIcon::SetContextMenu(QMenu *menu)
{
    m_icon->setContextMenu(menu);
}

void DesktopTrayIcon::SetToolTip(const QString &text)
{
    m_icon->setToolTip(text);
}

void DesktopTrayIcon::Show()
{
    m_icon->show();
}

void DesktopTrayIcon::Hide()
{
    m_icon->hide();
}

bool DesktopTrayIcon::IsVisible() const
{
    return m_icon->isVisible();
}

void DesktopTrayIcon::ShowMessage(const QString &title, const QString &message, QSystemTrayIcon::MessageIcon icon,
                                  int milliseconds)
{
    m_icon->showMessage(title, message, icon, milliseconds);
}

void FakeTrayIcon::ShowMessage(const QString &title, const QString &message, QSystemTrayIcon::MessageIcon icon,
                               int milliseconds)
{
    messages.append({title, message, icon, milliseconds});
}

namespace {

QMutex g_factoryMutex;
std::function<TrayIcon *()> g_factory;

} // namespace

namespace Tray {

TrayIcon *Create()
{
    std::function<TrayIcon *()> factory;
    {
        QMutexLocker lock(&g_factoryMutex);
        factory = g_factory;
    }
    return factory ? factory() : new DesktopTrayIcon();
}

void SetFactory(std::function<TrayIcon *()> factory)
{
    QMutexLocker lock(&g_factoryMutex);
    g_factory = std::move(factory);
}

} // namespace Tray

#include "moc_TrayIcon.cpp"
