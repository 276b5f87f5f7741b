#include "login/FormUserCharge.h"

#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/AllDataDriverManager.h"
#include "data/session/Login2_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/web/My_Webview.h"
#include "widgets/kit/web/WebEngine.h"
#include "widgets/kit/web/WebLoginPage.h"
#include "widgets/kit/web/WebProfiles.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>

namespace {

const int kFormWidth = 1070;
const int kFormHeight = 730;

} // namespace

FormUserCharge::FormUserCharge(QWidget *host) : FormMyDialogTypeB(kFormWidth, kFormHeight, host)
{
    m_keyName = QStringLiteral("FormUserCharge");
    okButton()->hide();
    cancelButton()->hide();
    GetGrid()->setRowMinimumHeight(2, 0);
    GetGrid()->setRowMinimumHeight(3, 0);

    m_contentGrid = new QGridLayout(contentWidget());
    ThisWidgetCommon::ZeroGridLayout(m_contentGrid);
    // The web engine's library loads on a worker (the first page that needs
    // it asks for it): until its answer the form shows its loading cover,
    // and no view is made before it.
    m_cover = new QLabel(contentWidget());
    m_cover->setObjectName(QStringLiteral("chargeLoadingCover"));
    m_cover->setAlignment(Qt::AlignCenter);
    m_cover->setStyleSheet("color:rgb(108,108,108);font:bold 20px;");
    m_cover->setText(QStringLiteral("LOADING..."));
    m_cover->setFixedSize(kFormWidth, kFormHeight - 30);
    m_contentGrid->addWidget(m_cover, 0, 0);
    connect(this, &FormMyDialogBase::signal_close_clicked, this, &FormUserCharge::Slot_close_clicked);
    connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::signal_LogOut, this,
            &FormUserCharge::Slot_clear_cookie);
    WebEngine::WhenLoaded(this, [this] { BuildViews(); });
}

void FormUserCharge::BuildViews()
{
    if (m_main)
        return;
    delete m_cover;
    m_cover = nullptr;
    m_profile = WebProfiles::NewPrivate(this);
    m_main = new My_Webview(this, m_profile);
    m_main->setFixedSize(kFormWidth, kFormHeight - 30);
    m_main->setContextMenuPolicy(Qt::NoContextMenu);
    m_main->setFocusPolicy(Qt::StrongFocus);
    m_contentGrid->addWidget(m_main, 0, 0);

    m_popup = new My_Webview(this, m_profile);
    m_popup->setFixedSize(kFormWidth, kFormHeight);
    m_popup->setGeometry(0, 0, kFormWidth, kFormHeight);
    m_popup->addCloseButton();
    m_popup->setLinkDelegation(true);
    m_popup->setContextMenuPolicy(Qt::NoContextMenu);
    m_popup->setScrollBarsShown(false);
    m_popup->hide();
    m_popup->raise();

    m_main->setPopupView(m_popup);

    connect(m_main, &WebView::loadFinished, this, &FormUserCharge::Slot_browserVoqPay_LoadFinished);
    connect(m_popup, &My_Webview::linkClicked, this, &FormUserCharge::Slot_browserAliPay_OpenNewUrl);
    // A showing asked for while the engine loaded loads its page now.
    if (m_startPending) {
        m_startPending = false;
        m_main->load(StartAddress(m_pendingStart));
    }
    emit viewsBuilt();
}

FormUserCharge::~FormUserCharge()
{
    // The pages go before their profile.
    delete m_main;
    delete m_popup;
    delete m_profile;
}

void FormUserCharge::reloadUi() {}

void FormUserCharge::onOkClicked() {}

QUrl FormUserCharge::StartAddress(const QString &value)
{
    QString target = ThisStringCommon::PercentEncode(QString::fromStdString(HOST_PAY) + QStringLiteral("/pay"));
    if (value == QLatin1String("/tradingRecord"))
        target += ThisStringCommon::PercentEncode(QStringLiteral("/tradingRecord"));
    return QUrl(QString::fromStdString(HOST_PAY_LOGIN) + QStringLiteral("/?redirectURL=") + target);
}

bool FormUserCharge::IsWebLoginPage(const QUrl &url)
{
    return WebLoginPage::IsUnder(url, QUrl(QString::fromStdString(HOST_PAY_LOGIN)));
}

QString FormUserCharge::JsStringLiteral(const QString &text)
{
    QString out = QStringLiteral("'");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\'': out += QStringLiteral("\\'"); break;
        case '"': out += QStringLiteral("\\\""); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '<': out += QStringLiteral("\\x3c"); break;
        case 0x2028: out += QStringLiteral("\\u2028"); break;
        case 0x2029: out += QStringLiteral("\\u2029"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QLatin1Char('\'');
}

QStringList FormUserCharge::SignInScripts(const QString &account, const QString &password)
{
    return QStringList()
           << QStringLiteral("document.getElementById('J_username_3').value=%1;").arg(JsStringLiteral(account))
           << QStringLiteral("$('#J_password_3').focus();")
           << QStringLiteral("document.getElementById('J_password_3').value=%1;").arg(JsStringLiteral(password))
           << QStringLiteral("var e=document.createEvent('MouseEvents');e.initEvent('click',true,true);"
                             "document.getElementsByClassName('input-but J_zhe')[0].dispatchEvent(e);");
}

void FormUserCharge::Slot_ReloadThisUI(QString ui_key_name, QString str_json)
{
    if (ui_key_name != m_keyName)
        return;
    m_signInPending = true;
    if (!m_main) {
        m_startPending = true;
        m_pendingStart = str_json;
        return;
    }
    m_main->load(StartAddress(str_json));
}

void FormUserCharge::Slot_browserVoqPay_LoadFinished(bool _ok)
{
    if (!_ok)
        return;
    // The main view follows links: the password goes only into the configured login page.
    if (!m_signInPending || !IsWebLoginPage(m_main->url()))
        return;
    // A refused sign-in comes back to the login page: sending it again would
    // repeat the refusal for ever and overwrite what the user types.
    m_signInPending = false;
    SignIn();
}

void FormUserCharge::SignIn()
{
    Login2_DataDriver *session = MMSCMibSingleton<Login2_DataDriver>::instance();
    // Each script waits for the one before; should the page leave the login
    // page meanwhile (or be replaced at logout), the rest is not sent. A page
    // without the form yet leaves the sign-in to the login page's own load.
    const QPointer<FormUserCharge> self(this);
    WebLoginPage::FillWhenReady(m_main, QUrl(QString::fromStdString(HOST_PAY_LOGIN)),
                                QStringLiteral("document.readyState==='complete'&&!!document.getElementById('J_username_3')"),
                                SignInScripts(session->GetAccount(), session->GetPassword()), [self](bool started) {
                                    if (self && !started)
                                        self->m_signInPending = true;
                                });
}

void FormUserCharge::Slot_browserAliPay_OpenNewUrl(QUrl url)
{
    const QString payHost = QUrl(QString::fromStdString(HOST_PAY)).host();
    if (!payHost.isEmpty() && url.host().contains(payHost)) {
        m_popup->hide();
        return;
    }
    if (url.path().contains(QLatin1String("standard/auth.htm")))
        return;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        LogWarn(QStringLiteral("FormUserCharge::Slot_browserAliPay_OpenNewUrl: refused scheme %1").arg(url.scheme()));
        return;
    }
    ThisWidgetCommon::OpenQUrl(url);
}

void FormUserCharge::Slot_browserVoqPay_UrlChanged(QUrl) {}

void FormUserCharge::Slot_clear_cookie()
{
    m_signInPending = false;
    // No view yet: nothing of the session is in a page, and the page asked
    // for is the ended session's.
    m_startPending = false;
    if (!m_main)
        return;
    // The pages of the last account leave the views with its profile, and
    // with it every cookie, cache entry and storage of that account.
    QObject *old = m_profile;
    m_profile = WebProfiles::NewPrivate(this);
    m_main->setProfile(m_profile);
    m_popup->setProfile(m_profile);
    delete old;
    m_main->setHtml(QString());
    m_popup->setHtml(QString());
    m_popup->hide();
}

void FormUserCharge::Slot_close_clicked()
{
    MMSCMibSingleton<UiDriverManager>::instance()->slot_ui_refresh_request_to_data_driver(
        AllDataDriverManager::TaskBonusPoints, true);
}
