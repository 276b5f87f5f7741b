#include "updater/windows/UpdaterTrayWindow.h"

#include "app/helpers/KeptPictures.h"

#include <QIcon>
#include <QMouseEvent>

UpdaterTrayWindow::UpdaterTrayWindow(QWidget *parent) : QWidget(parent)
{
    // Without a parent, as the tray wants it; it goes with its window, so a
    // later window's icon is the only one in the tray.
    m_tray = new QSystemTrayIcon(KeptPictures::Icon(QStringLiteral(":images/update_icon.png")));
    m_tray->show();
    connect(m_tray, &QSystemTrayIcon::activated, this, &UpdaterTrayWindow::iconActivated);
}

UpdaterTrayWindow::~UpdaterTrayWindow()
{
    m_tray->hide();
    delete m_tray;
}

void UpdaterTrayWindow::SetUpWindow(const QSize &size)
{
    setFixedSize(size);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(tr("Nimbrel更新程序"));
    setWindowIcon(KeptPictures::Icon(QStringLiteral(":images/update_icon.png")));
    m_tray->setToolTip(windowTitle());
}

void UpdaterTrayWindow::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger)
        showNormal();
}

void UpdaterTrayWindow::mousePressEvent(QMouseEvent *event)
{
    m_windowPos = pos();
    m_pressPos = event->globalPos();
    m_offset = m_pressPos - m_windowPos;
    m_dragging = true;
}

void UpdaterTrayWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        move(event->globalPos() - m_offset);
}

void UpdaterTrayWindow::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
    if (y() < 0)
        move(x(), 0);
}
