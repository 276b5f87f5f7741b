#include "widgets/kit/tray/Window.h"

#include "app/helpers/KeptPictures.h"
#include "platform/TrayIcon.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QPushButton>

namespace {

const char kContext[] = "Window";
const char kTestMessage[] = "测试内容单击、双击、中键、按钮";

QString Translated(const char *source)
{
    return QCoreApplication::translate(kContext, source);
}

} // namespace

// The texts are UTF-8 sources, as Qt 5 reads them; the process's codecs stay
// as they are (the locale codec is the system's).
Window::Window() : QWidget(nullptr)
{
    setMinimumSize(200, 100);
    m_button = new QPushButton("Hello World", this);
    m_button->setGeometry(20, 20, 160, 40);

    const QIcon icon = KeptPictures::Icon(QStringLiteral(":/images/pavrik.ico"));
    setWindowIcon(icon);
    m_trayIcon = Tray::Create();
    m_trayIcon->setParent(this);
    m_trayIcon->SetIcon(icon);
    m_trayIcon->SetToolTip("a trayicon example");

    buildTrayActions();
    buildTrayMenu();
    m_trayIcon->Show();
    setWindowTitle(Translated("Corlith"));
    connect(m_button, &QPushButton::clicked, this, &Window::showMessage);
    connect(m_trayIcon, &TrayIcon::activated, this, &Window::iconActivated);
}

void Window::buildTrayActions()
{
    m_minimizeAction = new QAction(Translated("最小化 (&I)"), this);
    connect(m_minimizeAction, &QAction::triggered, this, &QWidget::hide);
    m_maximizeAction = new QAction(Translated("最大化 (&X)"), this);
    connect(m_maximizeAction, &QAction::triggered, this, &QWidget::showMaximized);
    m_restoreAction = new QAction(Translated("还原 (&R)"), this);
    connect(m_restoreAction, &QAction::triggered, this, &QWidget::showNormal);
    m_quitAction = new QAction(Translated("退出 (&Q)"), this);
    connect(m_quitAction, &QAction::triggered, qApp, &QCoreApplication::quit);
}

void Window::buildTrayMenu()
{
    m_trayMenu = new QMenu(this);
    m_trayMenu->addAction(m_minimizeAction);
    m_trayMenu->addAction(m_maximizeAction);
    m_trayMenu->addAction(m_restoreAction);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(m_quitAction);
    m_trayIcon->SetContextMenu(m_trayMenu);
}

void Window::showMessage()
{
    m_trayIcon->ShowMessage(Translated("slot需要signal相同的参数进行传递"), QString::fromUtf8(kTestMessage),
                            QSystemTrayIcon::Information, 5000);
}

void Window::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger: showClickMessage("鼠标单击！"); break;
    case QSystemTrayIcon::DoubleClick: showClickMessage("鼠标双击！"); break;
    case QSystemTrayIcon::MiddleClick: showClickMessage("鼠标中键！"); break;
    default: break;
    }
}

void Window::showClickMessage(const char *title)
{
    m_trayIcon->ShowMessage(Translated(title), QString::fromUtf8(kTestMessage), QSystemTrayIcon::Information, 5000);
}

#include "moc_Window.cpp"
