#include "shell/MainWindow.h"

#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "app/helpers/KeptPictures.h"
#include "app/startup/AfterFirstPaint.h"
#include "app/startup/CodeReadAhead.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "platform/TrayIcon.h"
#include "platform/WorkArea.h"
#include "shell/MainMiddle.h"
#include "shell/StageLevelWidgetsContainer.h"
#include "shell/TopBar.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/loading/UiLoadingMask.h"
#include "widgets/kit/windows/FramelessShadow.h"
#include "widgets/kit/windows/ScreenBlending.h"
#include "widgets/kit/windows/SlicedBuild.h"
#include "widgets/kit/windows/UI_ActionMsgNotice.h"

#include <QAction>
#include <QBackingStore>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPointer>

MainWindow::MainWindow(QWidget *parent, bool startedAutomatically)
    : QWidget(parent), m_startedAutomatically(startedAutomatically)
{
    // Its size follows: the shadow's border is left out where it would show black.
    m_shadowed = ScreenBlending::Available();
    const int margin = FramelessShadow::Margin(m_shadowed);
    m_normalWidth = UiHub::MainPanelWidth + 2 * margin;
    // Without the border, the plate's top row above the panel takes a row of its own.
    m_normalHeight = UiHub::MainPanelHeight + (m_shadowed ? 2 * margin : 1);
    setFixedSize(m_normalWidth, m_normalHeight);
    UiDriverManager::instance()->SetMainWindow(this);
}

MainWindow::~MainWindow()
{
    delete m_tray;
    delete m_trayMenu;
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
    if (m_shadowed)
        setAttribute(Qt::WA_TranslucentBackground);
    m_workArea = WorkArea::Available();
    m_normalRect = CentredRect();
    SetFixedGeometry(m_normalRect);
    m_restoreRect = m_normalRect;
    const QIcon icon = KeptPictures::Icon(QStringLiteral(":/images/voqvr/icon/voqvr.ico"));
    setWindowIcon(icon);
    setWindowTitle(tr("Nimbrel"));
    BuildTray();
    LogInfo(QString::fromUtf8("MainWindow::InitWindow 开启/成功"));
    UiDriverManager::instance()->showAutoLogin();
    // Made while the login window waits for the person, never before its
    // first paint, nor before the program's code is read in from the disk
    // (CodeReadAhead): each slice would wait for it, a page at a time (the
    // sign-in builds the rest at once, whichever comes first).
    QPointer<MainWindow> self(this);
    AfterFirstPaint::Run([self] {
        if (!self)
            return;
        CodeReadAhead::WhenProgramsEnded(self, [self] {
            if (self)
                self->BuildContentInSlices();
        });
    });
    return true;
}

bool MainWindow::BuildContent()
{
    if (m_contentBuilt)
        return false;
    LogInfo(QStringLiteral("MainWindow::BuildContent"));
    if (!m_build)
        StartBuild();
    // What the slices have not made yet is made now.
    m_build->Finish();
    return true;
}

void MainWindow::BuildContentInSlices()
{
    if (m_contentBuilt || m_build)
        return;
    LogInfo(QStringLiteral("MainWindow::BuildContentInSlices"));
    StartBuild();
    m_build->Start();
}

void MainWindow::WhenContentBuilt(QObject *context, std::function<void()> then)
{
    if (m_contentBuilt) {
        then();
        return;
    }
    BuildContentInSlices();
    if (!m_build) {
        then();
        return;
    }
    connect(m_build, &SlicedBuild::finished, context, std::move(then));
}

void MainWindow::StartBuild()
{
    m_build = new SlicedBuild(this);
    connect(m_build, &SlicedBuild::finished, this, [this] {
        m_contentBuilt = true;
        m_build->deleteLater();
        m_build = nullptr;
    });
    BuildUi(m_build);
}

void MainWindow::BuildTray()
{
    m_tray = Tray::Create();
    m_tray->SetIcon(windowIcon());
    m_helpAction = new QAction(KeptPictures::Icon(QStringLiteral(":/images/sys_about.png")), tr("帮助 (&H)"), this);
    connect(m_helpAction, &QAction::triggered, this, &MainWindow::openHelp);
    m_aboutAction = new QAction(tr("关于 (&A)"), this);
    connect(m_aboutAction, &QAction::triggered, this, &MainWindow::openAbout);
    m_quitAction = new QAction(tr("退出 (&Q)"), this);
    connect(m_quitAction, &QAction::triggered, this, &MainWindow::Mclose);
    m_trayMenu = new QMenu();
    m_trayMenu->addAction(m_helpAction);
    m_trayMenu->addAction(m_aboutAction);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(m_quitAction);
    m_tray->SetContextMenu(m_trayMenu);
    m_tray->Show();
    connect(m_tray, &TrayIcon::activated, this, &MainWindow::iconActivated);
}

void MainWindow::BuildUi(SlicedBuild *build)
{
    SlicedBuild::Do(build, [this] { BuildFrame(); });
    // The page host hands the making of its pages to the build. Made in the
    // panel it is shown in: moved there later, its whole tree of pages would
    // have its style resolved again in one turn (about 100 ms while the
    // login window waits).
    SlicedBuild::Do(build, [this, build] { m_pageHost = new MainMiddle(m_panelGrid->parentWidget(), build); });
    SlicedBuild::Do(build, [this] { BuildOverlays(); });
    SlicedBuild::Do(build, [this, build] { PrepareOnScreenWindow(build); });
}

void MainWindow::PrepareOnScreenWindow(SlicedBuild *build)
{
    // Its window on the screen is made now, unmapped, while the login window
    // waits: showing it at the sign-in then only maps it (making it was most
    // of that turn).
    winId();
    // So is the buffer its paints go to, and its memory written once, a band
    // a step: the first paint at the sign-in then writes into memory that is
    // there (a new buffer's first writes were most of that paint). That paint
    // draws the whole window: what is written here never shows.
    QBackingStore *store = backingStore();
    if (!store)
        return;
    store->resize(size());
    const int bands = 8;
    const int band = (height() + bands - 1) / bands;
    for (int top = 0; top < height(); top += band)
        SlicedBuild::Do(build, [this, top, band] { TouchPaintBuffer(QRect(0, top, width(), band)); });
}

void MainWindow::TouchPaintBuffer(const QRect &band)
{
    QBackingStore *store = backingStore();
    // Shown or resized meanwhile: its paints have made the buffer theirs.
    if (!store || isVisible() || store->size() != size())
        return;
    store->beginPaint(QRegion(band));
    if (QPaintDevice *device = store->paintDevice()) {
        QPainter painter(device);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(band, Qt::transparent);
    }
    store->endPaint();
}

void MainWindow::BuildFrame()
{
    m_frameGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_frameGrid);
    // The shadow's border, where there is one.
    const int margin = FramelessShadow::Margin(m_shadowed);
    const int rowMin[] = {margin, 1, 0, margin};
    for (int row = 0; row < 4; ++row) {
        m_frameGrid->setRowStretch(row, row == 2 ? 1 : 0);
        m_frameGrid->setRowMinimumHeight(row, rowMin[row]);
    }
    m_frameGrid->setColumnStretch(0, 0);
    m_frameGrid->setColumnMinimumWidth(0, margin);
    m_frameGrid->setColumnStretch(1, 1);
    m_frameGrid->setColumnStretch(2, 0);
    m_frameGrid->setColumnMinimumWidth(2, margin);

    // A translucent plate under the panel, its top row showing above it.
    auto *back = new QWidget(this);
    back->setObjectName(QStringLiteral("mainBackPlate"));
    back->setFixedSize(UiHub::MainPanelWidth, UiHub::MainPanelHeight);
    ThisWidgetCommon::SetBackgroundColorAlpha(back, 255, 255, 255, 125, 0);
    ThisImageCommon::SetRoundedMask(back, 5);
    m_frameGrid->addWidget(back, 1, 1, 2, 1);

    auto *front = new QWidget(this);
    front->setFixedSize(UiHub::MainPanelWidth, UiHub::MainPanelHeight);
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

    m_topBar = new TopBar(this);
}

void MainWindow::BuildOverlays()
{
    m_loadingMask = new UiLoadingMask(this);
    m_overlay = new StageLevelWidgetsContainer(this);
    // Centred in the whole window; in no layout.
    m_notice = new UI_ActionMsgNotice(this, m_normalWidth, m_normalHeight);

    m_contentGrid->addWidget(m_topBar, 0, 0);
    m_contentGrid->addWidget(m_pageHost, 1, 0);
    m_panelGrid->addLayout(m_contentGrid, 0, 0);
    m_panelGrid->addWidget(m_overlay, 0, 0);
    m_panelGrid->addWidget(m_loadingMask, 0, 0);
    // From the top: loading mask, notice, overlay, content.
    m_overlay->raise();
    m_notice->raise();
    m_loadingMask->raise();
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

void MainWindow::openAbout()
{
    ThisWidgetCommon::OpenUrl(QString::fromStdString(URL_MAKER_INDEX));
}

void MainWindow::openHelp()
{
    ThisWidgetCommon::OpenUrl(QString::fromStdString(URL_MAKER_HELP));
}

void MainWindow::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::Trigger || m_trayClickGuard)
        return;
    m_trayClickGuard = true;
    const QRect now = geometry();
    if (!UiDriverManager::instance()->IsLoggedIn()) {
        UiDriverManager::instance()->ShowLoginScreenNormal();
        m_trayClickGuard = false;
        return;
    }
    BuildContent();
    if (isMinimized() || now.x() < -900 || now.y() < -900) {
        // A minimised window: back in the middle of the work area at its size.
        if (isMinimized())
            showNormal();
        SetFixedGeometry(CentredRect());
        show();
    } else if (isHidden()) {
        showNormal();
    } else {
        // To the front in place: a flag toggled here would make the native
        // window again (hidden, another window id) at each call.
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
    if (m_tray)
        m_tray->Hide();
    close();
    QCoreApplication::quit();
}

void MainWindow::switch_normal_max_size()
{
    SetFixedGeometry(m_maximised ? m_normalRect : m_workArea);
    m_maximised = !m_maximised;
    // The older mini window is told of the switch when it exists.
    if (QWidget *mini = UiDriverManager::instance()->GetUi(UiDriverManager::UiMiniMain))
        QMetaObject::invokeMethod(mini, "SetNormalRect", Qt::DirectConnection, Q_ARG(int, m_maximised ? 1 : 0));
}

void MainWindow::Slot_ShowMessageToTrayIconBubble(int type, QString _title, QString _msg, QString)
{
    if (!m_tray)
        return;
    if (type == 1)
        m_tray->ShowMessage(_title, _msg, QSystemTrayIcon::Information, TrayInfoMs);
    else if (type == 2)
        m_tray->ShowMessage(_title, _msg, QSystemTrayIcon::Information, TrayShortMs);
}

void MainWindow::paintEvent(QPaintEvent *)
{
    if (m_shadowed)
        FramelessShadow::Paint(this);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_shadowed)
        FramelessShadow::CutCorners(this, 5);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    QWidget::showEvent(event);
}
