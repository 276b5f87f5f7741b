#include "login/controls/UI_SendVerifyPicCodeButton.h"

#include "app/ApiPaths.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisLogCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/kit/web/WebProfiles.h"
#include "widgets/kit/web/WebView.h"

#include <QGridLayout>

UI_SendVerifyPicCodeButton::UI_SendVerifyPicCodeButton(QWidget *parent)
    : QWidget(parent), m_address(CaptchaPageAddress())
{
    ThisWidgetCommon::SetBackgroundColor(this, 231, 231, 231, 0);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);

    // Over the picture once it shows (its text gone), taking the clicks that
    // ask for a new one.
    m_prompt = new Clickable_QLabel(this);
    m_prompt->setObjectName(QStringLiteral("captchaClickLayer"));
    m_prompt->setStyleSheet("color:rgb(68,68,68);font:12px;");
    m_prompt->setAlignment(Qt::AlignCenter);
    m_prompt->setText(QString::fromUtf8("获取图片验证码"));
    m_grid->addWidget(m_prompt, 0, 0);
    m_prompt->raise();

    connect(m_prompt, &Clickable_QLabel::clicked, this, &UI_SendVerifyPicCodeButton::Slot_get_code_pic);
}

void UI_SendVerifyPicCodeButton::MakeView()
{
    if (m_view)
        return;
    m_profile = WebProfiles::NewPrivate(this);
    WebProfiles::SetCacheOff(m_profile);
    m_view = new WebView(this, m_profile);
    m_view->setScrollBarsShown(false);
    // The engine's cookie store is known here by its signals only.
    if (QObject *store = WebProfiles::CookieStore(m_profile)) {
        connect(store, SIGNAL(cookieAdded(QNetworkCookie)), this, SLOT(Slot_cookieAdded(QNetworkCookie)));
        connect(store, SIGNAL(cookieRemoved(QNetworkCookie)), this, SLOT(Slot_cookieRemoved(QNetworkCookie)));
    }
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->hide();
    m_grid->addWidget(m_view, 0, 0);
    m_prompt->raise();
    connect(m_view, &WebView::loadStarted, this, &UI_SendVerifyPicCodeButton::Slot_loadStarted);
    connect(m_view, &WebView::loadFinished, this, &UI_SendVerifyPicCodeButton::Slot_loadFinished);
}

UI_SendVerifyPicCodeButton::~UI_SendVerifyPicCodeButton()
{
    // The page goes before its profile.
    delete m_view;
}

namespace {

bool SameCookie(const QNetworkCookie &a, const QNetworkCookie &b)
{
    return a.name() == b.name() && a.domain() == b.domain() && a.path() == b.path();
}

// Whether a browser would send cookie to url (host, path and secure flag).
bool SentTo(const QNetworkCookie &cookie, const QUrl &url)
{
    const QString host = url.host();
    QString domain = cookie.domain();
    bool hostMatch = domain.isEmpty() || domain == host;
    if (!hostMatch && domain.startsWith(QLatin1Char('.'))) {
        domain.remove(0, 1);
        hostMatch = host == domain || host.endsWith(QLatin1Char('.') + domain);
    }
    QString path = cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path();
    const QString urlPath = url.path().isEmpty() ? QStringLiteral("/") : url.path();
    const bool pathMatch = urlPath == path
                           || (urlPath.startsWith(path) && (path.endsWith(QLatin1Char('/')) || urlPath.at(path.size()) == QLatin1Char('/')));
    return hostMatch && pathMatch && (!cookie.isSecure() || url.scheme() == QLatin1String("https"));
}

} // namespace

void UI_SendVerifyPicCodeButton::Slot_cookieAdded(const QNetworkCookie &cookie)
{
    if (!SentTo(cookie, m_address))
        return;
    for (QNetworkCookie &known : m_stored) {
        if (SameCookie(known, cookie)) {
            known = cookie;
            if (m_loaded)
                m_cookies = m_stored;
            return;
        }
    }
    m_stored << cookie;
    if (m_loaded)
        m_cookies = m_stored;
    m_loaded = true;
}

void UI_SendVerifyPicCodeButton::Slot_cookieRemoved(const QNetworkCookie &cookie)
{
    for (int i = 0; i < m_stored.size(); ++i) {
        if (SameCookie(m_stored.at(i), cookie)) {
            m_stored.removeAt(i);
            if (m_loaded)
                m_cookies = m_stored;
            return;
        }
    }
}

QUrl UI_SendVerifyPicCodeButton::CaptchaPageAddress()
{
    return QUrl(QString::fromStdString(URL_CAPTCHA_BASE + CAPTCHA_PCODE));
}

void UI_SendVerifyPicCodeButton::Slot_get_code_pic()
{
    (DebugStream() << "UI_SendVerifyPicCodeButton::Slot_get_code_pic()").End();
    MakeView();
    m_view->hide();
    m_loaded = false;
    // Every click asks the server: a new picture comes with a new cookie.
    m_view->load(m_address);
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
    m_cookies = m_stored;
    m_loaded = true;
}
