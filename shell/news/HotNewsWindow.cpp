#include "shell/news/HotNewsWindow.h"

#include "app/ServerConfig.h"
#include "app/helpers/KeptPictures.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "platform/WorkArea.h"
#include "shell/UiDriverManager.h"
#include "shell/news/HotNewsWindow_Head.h"
#include "widgets/kit/web/WebProfiles.h"
#include "widgets/kit/web/WebView.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMovie>

HotNewsWindow::HotNewsWindow(QWidget *parent)
    : MoveWidget_Base(parent)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    const QRect area = WorkArea::Available();
    setGeometry((area.width() - m_width) / 2, (area.height() - m_height) / 2, m_width, m_height);
    setWindowIcon(KeptPictures::Icon(QStringLiteral(":/images/voq/voq.ico")));
    setWindowTitle(QStringLiteral("Quorvan资讯"));
    ThisImageCommon::SetRoundedMask(this, 1.5);

    m_mainGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_mainGrid);
    m_head = new HotNewsWindow_Head(this);
    m_body = new QWidget(this);
    ThisWidgetCommon::SetBackgroundColor(m_body, 255, 255, 255, 0);
    m_bottom = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(m_bottom, QStringLiteral(":images/voq/hotnews/bg_bottom.png"), 0, true);
    m_mainGrid->addWidget(m_head, 0, 0);
    m_mainGrid->addWidget(m_body, 1, 0);
    m_mainGrid->addWidget(m_bottom, 2, 0);
    m_mainGrid->setRowStretch(0, 0);
    m_mainGrid->setRowStretch(1, 1);
    m_mainGrid->setRowStretch(2, 0);

    m_bodyGrid = new QGridLayout(m_body);
    ThisWidgetCommon::ZeroGridLayout(m_bodyGrid);
    m_leftLine = new QWidget(m_body);
    m_leftLine->setFixedWidth(1);
    ThisWidgetCommon::SetBackgroundColor(m_leftLine, 178, 178, 178, 0);
    m_webView = new ::WebView(m_body, WebProfiles::Public(), ::WebView::PageKind::Delegating);
    m_webView->setLinkDelegation(true);
    m_webView->setFixedWidth(798);
    m_rightLine = new QWidget(m_body);
    m_rightLine->setFixedWidth(1);
    ThisWidgetCommon::SetBackgroundColor(m_rightLine, 178, 178, 178, 0);
    m_bodyGrid->addWidget(m_leftLine, 0, 0);
    m_bodyGrid->addWidget(m_webView, 0, 1);
    m_bodyGrid->addWidget(m_rightLine, 0, 2);
    m_bodyGrid->setColumnStretch(0, 0);
    m_bodyGrid->setColumnStretch(1, 1);
    m_bodyGrid->setColumnStretch(2, 0);

    // Over the page, outside the layouts: placed once from the view's size now.
    m_movie = KeptPictures::Movie(QStringLiteral(":/images/control_common/waiting_2.gif"), nullptr);
    m_loading = new QLabel(this);
    m_loading->setFixedSize(60, 60);
    m_loading->setMovie(m_movie);
    m_loading->move(m_webView->width() / 2, m_webView->height() / 2 + 90);
    m_loading->raise();
    m_loading->hide();

    connect(m_webView, &::WebView::linkClicked, this, &HotNewsWindow::Slot_OpenNewUrl);
    connect(m_webView, &::WebView::loadStarted, this, &HotNewsWindow::Slot_loadStarted);
    connect(m_webView, &::WebView::loadFinished, this, &HotNewsWindow::Slot_loadFinished);

    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, UiDriverManager::UiHotNewsWindow);
    slot_btn_menus_clicked(1);
}

HotNewsWindow::~HotNewsWindow()
{
    // The page ends its load while the children go: that must not reach us.
    disconnect(m_webView, nullptr, this, nullptr);
    delete m_movie;
}

bool HotNewsWindow::ShowForUser(const QString &nick)
{
    m_head->SetNick(nick);
    slot_btn_menus_clicked(1);
    m_showWhenLoaded = true;
    return m_pageRequested;
}

void HotNewsWindow::slot_btn_window_minimize_clicked()
{
    m_showWhenLoaded = false;
    showMinimized();
}

void HotNewsWindow::slot_btn_window_close_clicked()
{
    m_showWhenLoaded = false;
    hide();
}

void HotNewsWindow::slot_btn_menus_clicked(int index)
{
    m_head->SelectMenu(index);
    QString address = MMSCMibSingleton<UiDriverManager>::instance()->GetHotNewsUrl(index);
    if (address.isEmpty())
        return;
    const QString base = QString::fromStdString(HOST_WEB_SITE);
    if (!address.contains(base))
        address = base + address;
    m_webView->load(QUrl(address));
    m_pageRequested = true;
}

void HotNewsWindow::Slot_OpenNewUrl(QUrl url)
{
    ThisWidgetCommon::OpenWebUrl(url, QStringLiteral("HotNewsWindow::Slot_OpenNewUrl"));
}

void HotNewsWindow::Slot_loadStarted()
{
    m_movie->start();
    m_loading->show();
}

void HotNewsWindow::Slot_loadFinished(bool)
{
    m_movie->stop();
    m_loading->hide();
    if (m_showWhenLoaded && (isHidden() || isMinimized()))
        showNormal();
}
