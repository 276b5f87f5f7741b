#include "shell/MainWindow.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "shell/MainMiddle.h"
#include "shell/StageLevelWidgetsContainer.h"
#include "shell/TopBar.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/loading/UiLoadingMask.h"
#include "widgets/kit/windows/FramelessShadow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QIcon>
#include <QScreen>

namespace {

UiDriverManager *Hub()
{
    return MMSCMibSingleton<UiDriverManager>::instance();
}

} // namespace

MainWindow::MainWindow(QWidget *parent, bool startedAutomatically)
    : QWidget(parent), m_startedAutomatically(startedAutomatically)
{
    setFixedSize(m_normalWidth, m_normalHeight);
    Hub()->SetMainWindow(this);
}

QRect MainWindow::CentredRect() const
{
    // The work area's own origin is not added.
    return QRect((m_workArea.width() - m_normalWidth) / 2, (m_workArea.height() - m_normalHeight) / 2,
                 m_normalWidth, m_normalHeight);
}

bool MainWindow::InitWindow()
{
    if (m_inited)
        return true;
    m_inited = true;
    LogInfo(QString::fromUtf8("MainWindow::InitWindow 设置窗体属性"));
    setWindowTitle("Nimbrel");
    m_maximised = false;
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_workArea = screen->availableGeometry();
    m_normalRect = CentredRect();
    SetFixedGeometry(m_normalRect);
    m_restoreRect = m_normalRect;
    BuildUi();
    setWindowIcon(QIcon(":/images/voqvr/icon/voqvr.ico"));
    setWindowTitle(tr("Nimbrel"));
    LogInfo(QString::fromUtf8("MainWindow::InitWindow 开启/成功"));
    Hub()->showAutoLogin();
    return true;
}

void MainWindow::BuildUi()
{
    m_frameGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_frameGrid);
    const int rowMin[] = {5, 1, 0, 5};
    for (int row = 0; row < 4; ++row) {
        m_frameGrid->setRowStretch(row, row == 2 ? 1 : 0);
        m_frameGrid->setRowMinimumHeight(row, rowMin[row]);
    }
    m_frameGrid->setColumnStretch(0, 0);
    m_frameGrid->setColumnMinimumWidth(0, 5);
    m_frameGrid->setColumnStretch(1, 1);
    m_frameGrid->setColumnStretch(2, 0);
    m_frameGrid->setColumnMinimumWidth(2, 5);

    auto *back = new QWidget(this);
    back->setFixedSize(1120, 750);
    ThisWidgetCommon::SetBackgroundColorAlpha(back, 255, 255, 255, 125, 0);
    ThisImageCommon::SetRoundedMask(back, 5);
    m_frameGrid->addWidget(back, 1, 1, 2, 1);

    auto *front = new QWidget(this);
    front->setFixedSize(1120, 750);
    ThisImageCommon::SetRoundedMask(front, 5);
    m_frameGrid->addWidget(front, 2, 1, Qt::AlignBottom);
    front->raise();

    m_panelGrid = new QGridLayout(front);
    ThisWidgetCommon::ZeroGridLayout(m_panelGrid);
    m_contentGrid = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_contentGrid);
    m_contentGrid->setRowStretch(0, 0);
    m_contentGrid->setRowStretch(1, 1);
    m_contentGrid->setRowStretch(2, 0);
    m_panelGrid->addLayout(m_contentGrid, 0, 0);

    m_topBar = new TopBar(this);
    m_pageHost = new MainMiddle(this);
    m_contentGrid->addWidget(m_topBar, 0, 0);
    m_contentGrid->addWidget(m_pageHost, 1, 0);
    // The loading mask over the page host (hidden until a load asks for it).
    m_contentGrid->addWidget(new UiLoadingMask(front), 1, 0);
    // The popup overlay lies over the whole panel, hidden until a form is asked for.
    m_panelGrid->addWidget(new StageLevelWidgetsContainer(front), 0, 0);
}

void MainWindow::SetFixedGeometry(const QRect &rect)
{
    setFixedSize(rect.size());
    setGeometry(rect);
}

void MainWindow::DragMousePress(QMouseEvent *event)
{
    m_drag.Press(this, event);
}

void MainWindow::DragMouseMove(QMouseEvent *event)
{
    m_drag.Move(this, event, !m_maximised);
}

void MainWindow::DragMouseRelease(QMouseEvent *)
{
    m_drag.Release(this);
}

void MainWindow::Mclose()
{
    Qclose();
}

void MainWindow::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::Trigger || m_trayClickGuard)
        return;
    m_trayClickGuard = true;
    if (!Hub()->IsLoggedIn()) {
        Hub()->ShowLoginScreenNormal();
    } else if (geometry().x() < -900 || geometry().y() < -900) {
        SetFixedGeometry(CentredRect());
        show();
    } else if (isHidden()) {
        showNormal();
    } else {
        ThisWidgetCommon::SetWindowTopmost(this, true);
        ThisWidgetCommon::SetWindowTopmost(this, false);
        ThisWidgetCommon::RaiseWindow(this, true);
    }
    m_trayClickGuard = false;
}

void MainWindow::showSmall()
{
    showMinimized();
}

void MainWindow::McloseHide()
{
    hide();
}

void MainWindow::Qclose()
{
    LogInfo("MainWindow::Qclose");
    close();
    QCoreApplication::quit();
}

void MainWindow::switch_normal_max_size()
{
    SetFixedGeometry(m_maximised ? m_normalRect : m_workArea);
    m_maximised = !m_maximised;
}

void MainWindow::Slot_ShowMessageToTrayIconBubble(int, QString, QString, QString) {}

void MainWindow::paintEvent(QPaintEvent *)
{
    FramelessShadow::Paint(this);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    QWidget::showEvent(event);
}
