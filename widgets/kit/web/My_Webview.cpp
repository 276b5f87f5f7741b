#include "widgets/kit/web/My_Webview.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/web/DelegatingWebPage.h"
#include "widgets/kit/web/WebProfiles.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

My_Webview::My_Webview(QWidget *parent, QWebEngineProfile *profile) : QWebEngineView(parent)
{
    setProfile(profile ? profile : WebProfiles::Public());
    setupUi();
}

My_Webview::~My_Webview()
{
    // The hidden view's page lives in this view's profile, which its owner
    // may delete right after this view.
    delete m_unseen;
}

void My_Webview::setProfile(QWebEngineProfile *profile)
{
    delete m_unseen;
    m_unseen = nullptr;
    const QPointer<DelegatingWebPage> old(m_page);
    auto *page = new DelegatingWebPage(profile, this);
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    if (old)
        page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars,
                                       old->settings()->testAttribute(QWebEngineSettings::ShowScrollBars));
    page->setLinkDelegation(m_delegate);
    connect(page, &DelegatingWebPage::linkClicked, this, &My_Webview::linkClicked);
    setPage(page);
    m_page = page;
    // The page it had goes now, not later: its profile may go next.
    delete old.data();
}

void My_Webview::setLinkDelegation(bool on)
{
    m_delegate = on;
    if (m_page)
        m_page->setLinkDelegation(on);
}

void My_Webview::setupUi()
{
    m_grid = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_overlay = new QWidget(this);
    ThisWidgetCommon::SetBackgroundColorAlpha(m_overlay, 253, 253, 253, 150, 0);
    m_overlay->setLayout(m_grid);
    m_label = new QLabel(m_overlay);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet("background:rgba(203,203,203);color:rgb(108,108,108);font:bold 20px;");
    m_label->setFixedSize(150, 30);
    m_label->setText(QStringLiteral("LOADING..."));
    m_grid->addWidget(m_label, 0, 0, Qt::AlignCenter);
    connect(this, &QWebEngineView::loadStarted, this, &My_Webview::Slot_WebView_LoadStarted);
    connect(this, &QWebEngineView::loadFinished, this, &My_Webview::Slot_WebView_LoadFinished);
    m_overlay->raise();
    m_overlay->hide();
}

void My_Webview::addCloseButton()
{
    if (m_close)
        return;
    m_close = new My_button(2, this);
    m_close->setImage(":images/voq/common/btn_close_window_2.png");
    m_close->move(width() - m_close->width() - 3, 1);
    m_close->raise();
    connect(m_close, &My_button::clicked, this, &My_Webview::Slot_btn_my_close_clicked);
}

void My_Webview::setPopupView(QWebEngineView *view)
{
    m_popup = view;
}

QWebEngineView *My_Webview::createWindow(QWebEnginePage::WebWindowType)
{
    if (m_popup) {
        // What loads into it now is the new window's page, not a click there.
        if (auto *page = qobject_cast<DelegatingWebPage *>(m_popup->page()))
            page->acceptNextNavigation();
        m_popup->show();
        m_popup->raise();
        return m_popup;
    }
    // Nobody shows this one: without a popup view a page's new windows go to
    // one hidden view, reused, so a page that opens many leaves no pile of
    // views running scripts.
    if (!m_unseen) {
        m_unseen = new QWebEngineView();
        // The engine shows a new window's view; this one never reaches the screen.
        m_unseen->setAttribute(Qt::WA_DontShowOnScreen);
        m_unseen->setPage(new QWebEnginePage(page()->profile(), m_unseen));
    }
    return m_unseen;
}

bool My_Webview::event(QEvent *event)
{
    if (event->type() == QEvent::ChildAdded && m_overlay)
        QMetaObject::invokeMethod(this, &My_Webview::raiseOwnWidgets, Qt::QueuedConnection);
    return QWebEngineView::event(event);
}

void My_Webview::raiseOwnWidgets()
{
    if (m_loadingShown)
        m_overlay->raise();
    if (m_close)
        m_close->raise();
}

void My_Webview::Slot_WebView_LoadStarted()
{
    m_overlay->setFixedSize(size());
    m_overlay->move(0, 0);
    m_overlay->show();
    m_overlay->raise();
    if (m_close)
        m_close->raise();
    m_loadingShown = true;
}

void My_Webview::Slot_WebView_LoadFinished(bool)
{
    if (!m_loadingShown)
        return;
    m_overlay->hide();
    m_loadingShown = false;
}

void My_Webview::Slot_btn_my_close_clicked()
{
    hide();
}

#include "moc_My_Webview.cpp"
