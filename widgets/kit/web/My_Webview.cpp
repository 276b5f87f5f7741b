#include "widgets/kit/web/My_Webview.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>
#include <QLabel>

My_Webview::My_Webview(QWidget *parent, QObject *profile) : WebView(parent, profile, PageKind::Delegating)
{
    setWindowsAllowed(true);
    setNewWindowTarget([this] { return NewWindowView(); });
    setupUi();
}

My_Webview::~My_Webview()
{
    // The hidden view's page lives in this view's profile, which its owner
    // may delete right after this view.
    delete m_unseen;
}

void My_Webview::setProfile(QObject *profile)
{
    delete m_unseen;
    m_unseen = nullptr;
    WebView::setProfile(profile);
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
    connect(this, &WebView::loadStarted, this, &My_Webview::Slot_WebView_LoadStarted);
    connect(this, &WebView::loadFinished, this, &My_Webview::Slot_WebView_LoadFinished);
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

void My_Webview::setPopupView(WebView *view)
{
    m_popup = view;
}

WebView *My_Webview::NewWindowView()
{
    if (m_popup) {
        // What loads into it now is the new window's page, not a click there.
        m_popup->acceptNextNavigation();
        m_popup->show();
        m_popup->raise();
        return m_popup;
    }
    // Nobody shows this one: without a popup view a page's new windows go to
    // one hidden view, reused, so a page that opens many leaves no pile of
    // views running scripts.
    if (!m_unseen) {
        m_unseen = new WebView(nullptr, profile());
        // The engine shows a new window's view; this one never reaches the screen.
        m_unseen->setAttribute(Qt::WA_DontShowOnScreen);
    }
    return m_unseen;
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
