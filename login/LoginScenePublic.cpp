#include "login/LoginScenePublic.h"

#include "app/ApiPaths.h"
#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "login/LoginPublicSceneList_ViewTable.h"
#include "login/banner/BannerProgram.h"
#include "widgets/kit/web/WebEngine.h"
#include "widgets/kit/web/WebProfiles.h"
#include "widgets/kit/web/WebView.h"

#include <QDebug>
#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QEvent>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

namespace {
namespace FILE_LOCAL {

// The banner's place: the page's own left margin (5 pixels) lies left of the
// panel, outside it.
const QRect kBannerPlace(0, 0, 820, 400);
const int kBannerPageX = -5;
// The whole panel, which the cover hides while the banner starts.
const QRect kPanelPlace(0, 0, 820, 750);

int g_defaultBannerLoadBound = LoginScenePublic::kBannerLoadBoundMs;

} // namespace FILE_LOCAL
} // namespace

LoginScenePublic::LoginScenePublic(QWidget *parent) : QWidget(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    const int minimumHeights[] = {400, 35, 37, 30, 0, 15, 50};
    for (int row = 0; row < 7; ++row) {
        m_grid->setRowMinimumHeight(row, minimumHeights[row]);
        m_grid->setRowStretch(row, row == 4 ? 1 : 0);
    }

    BuildBottomBar();
    BuildHeader();

    auto *listGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(listGrid);
    listGrid->setColumnMinimumWidth(0, 26);
    listGrid->setColumnStretch(1, 1);
    listGrid->setColumnMinimumWidth(2, 26);
    m_grid->addLayout(listGrid, 4, 0);
    m_list = new LoginPublicSceneList_ViewTable(this);
    listGrid->addWidget(m_list, 0, 1);

    m_cover = new QWidget(this);
    CoverWholePanel();
    // Decoded ahead on a worker when the program's start-up asked for it.
    ThisWidgetCommon::SetBackgroundPixmap(m_cover, CoverPicture(), 0, false);
    m_cover->raise();
    // The cover's first paint is the panel's: the banner comes after it.
    m_cover->installEventFilter(this);

    m_loadBound = new QTimer(this);
    m_loadBound->setSingleShot(true);
    m_loadBound->setInterval(FILE_LOCAL::g_defaultBannerLoadBound);
    connect(m_loadBound, &QTimer::timeout, this, &LoginScenePublic::BannerLoadTimedOut);

    Slot_SetVersionHint(true);
    // The list loads from the cover's first paint on (see eventFilter).
}

void LoginScenePublic::setDefaultBannerLoadBound(int ms)
{
    FILE_LOCAL::g_defaultBannerLoadBound = ms;
}

int LoginScenePublic::defaultBannerLoadBound()
{
    return FILE_LOCAL::g_defaultBannerLoadBound;
}

void LoginScenePublic::setBannerLoadBound(int ms)
{
    m_loadBound->setInterval(ms);
}

void LoginScenePublic::setBannerProgram(const QString &program)
{
    m_bannerProgramPath = program;
}

LoginScenePublic::~LoginScenePublic()
{
    // A banner still loading reports the end of its load while the children
    // are deleted, when this panel is gone but for its QWidget part.
    if (m_banner)
        m_banner->disconnect(this);
    if (m_program)
        m_program->disconnect(this);
}

bool LoginScenePublic::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_cover && event->type() == QEvent::Paint) {
        m_cover->removeEventFilter(this);
        // The engine starts after the first paint, never before it (nor
        // while the window is built: the window's own library loads would
        // wait for the dynamic loader). Apart, in its own program; here, its
        // libraries load on a worker from now on. Queued: the painted window
        // reaches the screen first.
        const bool apart = !m_bannerProgramPath.isEmpty() || BannerProgram::CanEmbed();
        if (!apart)
            WebEngine::Preload();
        m_bannerOn = true;
        // The public scenes' list loads from now on too: it lies under the
        // cover until the banner lifts it, and a quick answer would otherwise
        // have its cards built before the window's first paint.
        QMetaObject::invokeMethod(
            this,
            [this, apart] {
                if (!m_listAsked) {
                    m_listAsked = true;
                    m_list->start_load(0);
                }
                // Hidden meanwhile: the next showing starts it.
                if (m_bannerOn)
                    StartBanner(apart);
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void LoginScenePublic::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window taken out of its minimized state is told spontaneously: the
    // banner never ended then.
    if (event->spontaneous() || !m_bannerDue)
        return;
    m_bannerDue = false;
    // As at the first showing: the cover, and the banner from its paint on.
    CoverWholePanel();
    m_cover->show();
    m_cover->raise();
    m_cover->installEventFilter(this);
}

void LoginScenePublic::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        EndBanner();
}

void LoginScenePublic::EndBanner()
{
    // Not started yet: the cover's first paint starts it.
    if (!m_bannerOn)
        return;
    m_bannerOn = false;
    m_bannerDue = true;
    m_loadBound->stop();
    if (m_program) {
        m_program->disconnect(this);
        m_program->End();
        m_program->deleteLater();
        m_program = nullptr;
    }
    if (m_bannerWindow) {
        m_bannerWindow->hide();
        delete m_bannerWindow;
        m_bannerWindow = nullptr;
    }
    if (m_banner) {
        m_banner->disconnect(this);
        delete m_banner;
        m_banner = nullptr;
    }
    delete m_bannerNotice;
    m_bannerNotice = nullptr;
    LogInfo(QStringLiteral("LoginScenePublic: the banner ends while the panel is hidden"));
}

void LoginScenePublic::StartBanner(bool apart)
{
    m_bannerLoaded = false;
    m_loadBound->start();
    if (apart) {
        StartBannerProgram();
        return;
    }
    // Once the engine's libraries are loaded (never waited for here).
    WebEngine::WhenPreloaded(this, [this] { BuildBanner(); });
}

void LoginScenePublic::StartBannerProgram()
{
    m_program = new BannerProgram(this);
    connect(m_program, &BannerProgram::windowShown, this, &LoginScenePublic::HoldBannerWindow);
    connect(m_program, &BannerProgram::loadStarted, this, &LoginScenePublic::Slot_loadStarted);
    connect(m_program, &BannerProgram::loadFinished, this, &LoginScenePublic::Slot_loadFinished);
    connect(m_program, &BannerProgram::linkClicked, this, &LoginScenePublic::Slot_OpenNewUrl);
    connect(m_program, &BannerProgram::failed, this, &LoginScenePublic::BannerProgramFailed);
    m_program->Start(m_bannerProgramPath.isEmpty() ? BannerProgram::DefaultProgram() : m_bannerProgramPath,
                     BannerProgram::Arguments(QUrl(BannerUrl()), FILE_LOCAL::kBannerPlace.size(),
                                              FILE_LOCAL::kBannerPageX));
}

void LoginScenePublic::HoldBannerWindow(quint32 window)
{
    if (m_bannerWindow)
        return;
    // Hidden until its page has loaded (Slot_loadFinished, which lifts the
    // cover): a window of another program lies above every widget of this
    // one, the cover too.
    m_bannerWindow = QWidget::createWindowContainer(QWindow::fromWinId(window), this);
    m_bannerWindow->setObjectName(QStringLiteral("loginBanner"));
    m_bannerWindow->setGeometry(FILE_LOCAL::kBannerPlace);
    m_bannerWindow->setFixedSize(FILE_LOCAL::kBannerPlace.size());
    m_bannerWindow->setVisible(m_bannerLoaded);
}

void LoginScenePublic::BannerProgramFailed(const QString &why, bool missingProgram)
{
    delete m_bannerWindow;
    m_bannerWindow = nullptr;
    m_program->disconnect(this);
    m_program->deleteLater();
    m_program = nullptr;
    if (missingProgram) {
        // Not beside this program: the banner in this program's own engine.
        LogWarn(QStringLiteral("LoginScenePublic: the banner shows in this program (%1)").arg(why));
        WebEngine::Preload();
        StartBanner(false);
        return;
    }
    ShowBannerNotice(why);
    m_loadBound->stop();
    m_cover->hide();
    LogWarn(QStringLiteral("LoginScenePublic: the banner gives way to its notice; its cover is lifted"));
}

void LoginScenePublic::BannerLoadTimedOut()
{
    if (m_cover->isHidden())
        return;
    // Still loading is no failure: the banner's place keeps its cover (no
    // failure text), and the cards below it show.
    LogWarn(QStringLiteral("LoginScenePublic: the banner page has not loaded within %1 ms; the cards show, "
                           "the banner's place stays covered while it loads")
                .arg(m_loadBound->interval()));
    CoverBannerPlaceOnly();
}

void LoginScenePublic::CoverWholePanel()
{
    m_cover->setFixedSize(FILE_LOCAL::kPanelPlace.size());
    m_cover->setGeometry(FILE_LOCAL::kPanelPlace);
}

void LoginScenePublic::CoverBannerPlaceOnly()
{
    m_cover->setFixedSize(FILE_LOCAL::kBannerPlace.size());
    m_cover->setGeometry(FILE_LOCAL::kBannerPlace);
    m_cover->raise();
}

void LoginScenePublic::ShowBannerNotice(const QString &why)
{
    delete m_bannerNotice;
    m_bannerNotice = WebView::NewMissingNotice(this, why);
    m_bannerNotice->setGeometry(FILE_LOCAL::kBannerPlace);
    m_bannerNotice->show();
    // Above a view of this program's engine still loading under it.
    m_bannerNotice->raise();
}

QString LoginScenePublic::CoverPicture()
{
    return QStringLiteral(":images/voqvr/login/login_loading_mask.png");
}

QString LoginScenePublic::BannerUrl()
{
    return QString::fromStdString(HOST_WEB_SITE + API_BANNER_FOR_LOGIN);
}

void LoginScenePublic::BuildBottomBar()
{
    m_bottomBar = new QWidget(this);
    m_bottomBar->setFixedHeight(50);
    ThisWidgetCommon::SetBackgroundColor(m_bottomBar, 246, 246, 246, 0);
    auto *bar = new QGridLayout(m_bottomBar);
    ThisWidgetCommon::ZeroGridLayout(bar);
    for (int column = 0; column < 6; ++column)
        bar->setColumnStretch(column, column == 3 ? 1 : 0);
    bar->setColumnMinimumWidth(0, 26);
    bar->setColumnMinimumWidth(5, 27);

    m_release = new QLabel(m_bottomBar);
    m_release->setStyleSheet("color:rgb(137,150,163);font:14px;");
    m_release->setText(UserConfig().buildTag);
    bar->addWidget(m_release, 0, 1);

    auto *badgeCell = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(badgeCell);
    badgeCell->setRowMinimumHeight(0, 8);
    badgeCell->setRowStretch(2, 1);
    m_badge = new QWidget(m_bottomBar);
    m_badge->setFixedSize(14, 14);
    ThisWidgetCommon::SetBackgroundPixmap(m_badge, ":images/control_common/ic_dot_red.png", 0, false);
    badgeCell->addWidget(m_badge, 1, 0);
    bar->addLayout(badgeCell, 0, 2);
    m_grid->addWidget(m_bottomBar, 6, 0);
}

void LoginScenePublic::BuildHeader()
{
    auto *header = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(header);
    header->setRowStretch(0, 1);
    header->setRowStretch(1, 0);
    header->setColumnMinimumWidth(0, 26);
    header->setColumnStretch(3, 1);
    header->setColumnMinimumWidth(5, 27);
    m_header = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(m_header, ":images/voqvr/login/scene_recommended.png", 0, true);
    header->addWidget(m_header, 0, 1);
    m_separator = new QWidget(this);
    m_separator->setFixedHeight(2);
    ThisWidgetCommon::SetBackgroundColor(m_separator, 240, 240, 240, 0);
    header->addWidget(m_separator, 1, 1, 1, 4);
    m_grid->addLayout(header, 2, 0);
}

void LoginScenePublic::BuildBanner()
{
    // Ended while the engine's libraries loaded: the next showing builds it.
    if (m_banner || !m_bannerOn)
        return;
    m_banner = new WebView(this, WebProfiles::Public(), WebView::PageKind::Delegating);
    m_banner->setLinkDelegation(true);
    m_banner->setScrollBarsShown(false);
    // 5 pixels left of the panel: the page's own left margin lies outside.
    m_banner->setObjectName(QStringLiteral("loginBanner"));
    m_banner->setGeometry(-5, 0, 825, 400);
    m_banner->setFixedSize(825, 400);
    m_banner->setContextMenuPolicy(Qt::NoContextMenu);
    // Shown at once, under the cover: the view's drawing surface is set up
    // while the page loads, so the end of the load only lifts the cover.
    m_banner->show();
    m_cover->raise();
    connect(m_banner, &WebView::linkClicked, this, &LoginScenePublic::Slot_OpenNewUrl);
    connect(m_banner, &WebView::loadStarted, this, &LoginScenePublic::Slot_loadStarted);
    connect(m_banner, &WebView::loadFinished, this, &LoginScenePublic::Slot_loadFinished);
    m_banner->load(QUrl(BannerUrl()));
}

void LoginScenePublic::Slot_SetVersionHint(bool isHide)
{
    m_badge->setVisible(!isHide);
}

void LoginScenePublic::Slot_OpenNewUrl(QUrl url)
{
    if (url.toString() == "http://#") {
        qDebug() << QString::fromUtf8("LoginScenePublic：不指向任何网页");
        return;
    }
    // The banner is a page from outside: only web addresses reach the
    // desktop's opener (no local files, programs or other schemes).
    ThisWidgetCommon::OpenWebUrl(url, QStringLiteral("LoginScenePublic::Slot_OpenNewUrl"));
}

void LoginScenePublic::Slot_loadStarted()
{
}

void LoginScenePublic::Slot_loadFinished(bool)
{
    // Said once a showing: what waits for the banner's place (a road's look
    // at the window) reads it.
    if (!m_bannerLoaded && !m_cover->isHidden())
        LogInfo(QStringLiteral("LoginScenePublic: the banner page has loaded; its cover is lifted"));
    m_bannerLoaded = true;
    m_loadBound->stop();
    // A page that loads after its bound takes its place back from the notice.
    delete m_bannerNotice;
    m_bannerNotice = nullptr;
    if (m_bannerWindow)
        m_bannerWindow->show();
    m_cover->hide();
}
