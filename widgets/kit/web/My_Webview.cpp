#include "widgets/kit/web/My_Webview.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>
#include <QLabel>
#include <QWebSettings>

My_Webview::My_Webview(QWidget *parent) : QWebView(parent)
{
    page()->settings()->setAttribute(QWebSettings::JavascriptCanOpenWindows, true);
    setupUi();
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
    connect(this, &QWebView::loadStarted, this, &My_Webview::Slot_WebView_LoadStarted);
    connect(this, &QWebView::loadFinished, this, &My_Webview::Slot_WebView_LoadFinished);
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

void My_Webview::setPopupView(QWebView *view)
{
    m_popup = view;
}

QWebView *My_Webview::createWindow(QWebPage::WebWindowType)
{
    if (m_popup) {
        m_popup->show();
        m_popup->raise();
        return m_popup;
    }
    // Nobody shows this one: without a popup view a page's new windows go to
    // one hidden view, reused, so a page that opens many leaves no pile of
    // views running scripts.
    if (!m_unseen) {
        m_unseen = new QWebView();
        // The engine shows a new window's view; this one never reaches the screen.
        m_unseen->setAttribute(Qt::WA_DontShowOnScreen);
        connect(this, &QObject::destroyed, m_unseen, &QObject::deleteLater);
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
