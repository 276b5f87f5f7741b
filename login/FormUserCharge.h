#pragma once

#include "widgets/kit/windows/FormMyDialogTypeB.h"

#include <QUrl>

class My_Webview;
class QGridLayout;
class QLabel;

// The points top-up popup (key "FormUserCharge"): the payment site shown
// inside the client. The main view opens the site's web login page, which the
// form fills in with the session's account and password and which sends the
// user on to "/pay" (or "/pay/tradingRecord"); pages the site opens in a new
// window show in the popup view laid over the form; links elsewhere go to the
// desktop's browser. Both views run in one profile of the form's own (one
// cookie store), made anew when the session ends, so an account's cookies
// never outlive its session. Closing the form asks for the points balance again.
// The views are made once the web engine's library has loaded on a worker
// (WebEngine::WhenLoaded); until then the form shows its loading cover, and a
// showing asked for meanwhile loads its page when they come.
class FormUserCharge : public FormMyDialogTypeB
{
    Q_OBJECT

public:
    explicit FormUserCharge(QWidget *host);
    ~FormUserCharge() override;

    void reloadUi() override;
    void onOkClicked() override;

    // The web login page with "redirectURL" naming the payment site's "/pay",
    // followed by "/tradingRecord" when value is exactly "/tradingRecord".
    static QUrl StartAddress(const QString &value);
    // True when url lies under the configured web login page (scheme, host,
    // port and path): only there are the account and password written in.
    static bool IsWebLoginPage(const QUrl &url);
    // text as a JavaScript string literal between single quotes.
    static QString JsStringLiteral(const QString &text);
    // The four sign-in scripts for the account and password, in their order.
    static QStringList SignInScripts(const QString &account, const QString &password);

    // Null until the views are made (viewsBuilt).
    My_Webview *mainView() const { return m_main; }
    My_Webview *popupView() const { return m_popup; }
    QObject *profile() const { return m_profile; }
    // The loading cover, until the views are made.
    QLabel *loadingCover() const { return m_cover; }

signals:
    void viewsBuilt();

public slots:
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json) override;
    void Slot_browserVoqPay_LoadFinished(bool _ok);
    void Slot_browserAliPay_OpenNewUrl(QUrl url);
    // Not connected; does nothing.
    void Slot_browserVoqPay_UrlChanged(QUrl url);
    void Slot_close_clicked();
    // The session ended: both views get blank pages in a new, empty profile.
    void Slot_clear_cookie();

private:
    void SignIn();
    void BuildViews();

    QGridLayout *m_contentGrid = nullptr;
    My_Webview *m_main = nullptr;
    My_Webview *m_popup = nullptr;
    QObject *m_profile = nullptr;
    // Armed by each showing, spent by the first sign-in attempt.
    bool m_signInPending = false;
    QLabel *m_cover = nullptr;
    // A showing asked for before the views were made, and its value.
    bool m_startPending = false;
    QString m_pendingStart;
};
