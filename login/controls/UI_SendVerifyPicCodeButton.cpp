#include "login/controls/UI_SendVerifyPicCodeButton.h"

#include "app/ApiPaths.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisLogCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QGridLayout>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkRequest>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

UI_SendVerifyPicCodeButton::UI_SendVerifyPicCodeButton(QWidget *parent)
    : QWidget(parent), m_address(CaptchaPageAddress())
{
    ThisWidgetCommon::SetBackgroundColor(this, 231, 231, 231, 0);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);

    m_view = new QWebView(this);
    m_view->page()->mainFrame()->setScrollBarPolicy(Qt::Horizontal, Qt::ScrollBarAlwaysOff);
    m_view->page()->mainFrame()->setScrollBarPolicy(Qt::Vertical, Qt::ScrollBarAlwaysOff);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->hide();
    m_grid->addWidget(m_view, 0, 0);

    m_prompt = new Clickable_QLabel(this);
    m_prompt->setStyleSheet("color:rgb(68,68,68);font:12px;");
    m_prompt->setAlignment(Qt::AlignCenter);
    m_prompt->setText(QString::fromUtf8("获取图片验证码"));
    m_grid->addWidget(m_prompt, 0, 0);
    m_prompt->raise();

    connect(m_prompt, &Clickable_QLabel::clicked, this, &UI_SendVerifyPicCodeButton::Slot_get_code_pic);
    connect(m_view, &QWebView::loadStarted, this, &UI_SendVerifyPicCodeButton::Slot_loadStarted);
    connect(m_view, &QWebView::loadFinished, this, &UI_SendVerifyPicCodeButton::Slot_loadFinished);
}

QUrl UI_SendVerifyPicCodeButton::CaptchaPageAddress()
{
    return QUrl(QString::fromStdString(URL_CAPTCHA_BASE + CAPTCHA_PCODE));
}

void UI_SendVerifyPicCodeButton::Slot_get_code_pic()
{
    (DebugStream() << "UI_SendVerifyPicCodeButton::Slot_get_code_pic()").End();
    m_view->hide();
    // Every click asks the server: a new picture comes with a new cookie.
    QNetworkRequest request(m_address);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_view->load(request);
    m_prompt->setText(QString::fromUtf8("正在获取..."));
    (DebugStream() << "UI_SendVerifyPicCodeButton::Slot_get_code_pic()").End();
}

void UI_SendVerifyPicCodeButton::Slot_loadStarted() {}

void UI_SendVerifyPicCodeButton::Slot_loadFinished(bool ok)
{
    if (!ok) {
        m_prompt->setText(QString::fromUtf8("获取失败,请重试"));
        return;
    }
    m_prompt->clear();
    m_view->show();
    m_prompt->raise();
    m_cookies = m_view->page()->networkAccessManager()->cookieJar()->cookiesForUrl(m_address);
}
