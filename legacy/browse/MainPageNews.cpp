#include "legacy/browse/MainPageNews.h"

#include "app/ServerConfig.h"
#include "app/helpers/KeptPictures.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/labels/C_TextButton_A.h"
#include "widgets/kit/web/WebProfiles.h"
#include "widgets/kit/web/WebView.h"

#include <QGridLayout>
#include <QLabel>
#include <QMovie>

namespace {

const char kNewsListPath[] = "/bbs/list/client";

} // namespace

QString MainPageNews::NewsListUrl()
{
    return ServerConfig::WebSiteWithoutFinalSlash() + QString::fromLatin1(kNewsListPath);
}

MainPageNews::MainPageNews(int kept)
    : QWidget(nullptr)
    , m_kept(kept)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_webView = new ::WebView(this, WebProfiles::Public(), ::WebView::PageKind::Delegating);
    m_webView->setLinkDelegation(true);
    m_webView->setFixedSize(1000, 592);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->addWidget(m_webView, 0, 0, 1, 2);

    // Below the page, 20 pixels in: at (20, 565) it lay over the page's own
    // bottom lines.
    m_refresh = new C_TextButton_A(this);
    m_refresh->setStyleSheet(QStringLiteral("color:rgb(26,77,108);font:bold;"));
    m_refresh->setRichText(QStringLiteral("<u>刷新</u>"));
    m_refresh->setFixedSize(40, 24);
    m_grid->setColumnMinimumWidth(0, 20);
    m_grid->setColumnStretch(1, 1);
    m_grid->setRowMinimumHeight(1, 30);
    m_grid->addWidget(m_refresh, 1, 1, Qt::AlignLeft | Qt::AlignVCenter);

    m_movie = KeptPictures::Movie(QStringLiteral(":/images/control_common/waiting_2.gif"), nullptr);
    m_busy = new QLabel(this);
    m_busy->setFixedSize(60, 60);
    m_busy->setMovie(m_movie);
    m_busy->setGeometry(m_webView->width() / 2, m_webView->height() / 2, m_busy->width() / 2, m_busy->height() / 2);
    m_busy->raise();
    m_busy->hide();

    connect(m_webView, &::WebView::linkClicked, this, &MainPageNews::Slot_OpenNewUrl);
    connect(m_webView, &::WebView::loadStarted, this, &MainPageNews::Slot_loadStarted);
    connect(m_webView, &::WebView::loadFinished, this, &MainPageNews::Slot_loadFinished);
    connect(m_refresh, &C_TextButton_A::clicked, this, &MainPageNews::Slot_RefreshWebView);

    m_webView->load(QUrl(NewsListUrl()));
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, 311);
}

MainPageNews::~MainPageNews()
{
    // The page ends its load while the children go: that must not reach us.
    disconnect(m_webView, nullptr, this, nullptr);
    delete m_movie;
}

void MainPageNews::Slot_open_sk_bbs()
{
    ThisWidgetCommon::OpenWebUrl(QUrl(QString::fromStdString(HOST_FORUM)), QStringLiteral("MainPageNews::Slot_open_sk_bbs"));
}

void MainPageNews::Slot_OpenNewUrl(QUrl url)
{
    if (url.path().contains(QString::fromLatin1(kNewsListPath))) {
        m_webView->load(url);
        return;
    }
    // Server content: only web addresses leave for the browser (others are
    // logged and dropped there).
    if (ThisWidgetCommon::OpenWebUrl(url, QStringLiteral("MainPageNews::Slot_OpenNewUrl")))
        emit signal_link_opened_outside(url);
}

void MainPageNews::Slot_RefreshWebView()
{
    m_webView->load(QUrl(NewsListUrl()));
}

void MainPageNews::Slot_loadStarted()
{
    m_movie->start();
    m_busy->show();
}

void MainPageNews::Slot_loadFinished(bool)
{
    m_movie->stop();
    m_busy->hide();
}
