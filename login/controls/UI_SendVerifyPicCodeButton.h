#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QUrl>
#include <QWidget>

class Clickable_QLabel;
class QGridLayout;
class WebView;

// The picture-captcha box of the registration page: a click loads the
// platform's captcha page into a small web view; once it has loaded, the box
// keeps the cookies the page set, so the registration requests can present
// them with the typed answer. The view runs in a profile of the box's own, so
// its cookie store holds the captcha's cookies only. View and profile are
// made at the first click: the login window, which holds this box, shows
// before the web engine starts. The prompt lies over the picture, so a click on
// the picture loads a new captcha. There is no first load of its own.
class UI_SendVerifyPicCodeButton : public QWidget
{
    Q_OBJECT

public:
    explicit UI_SendVerifyPicCodeButton(QWidget *parent);
    ~UI_SendVerifyPicCodeButton() override;

    // The cookies of the last successful load (empty before one).
    QList<QNetworkCookie> GetCookies() const { return m_cookies; }
    // The registration service's captcha page ("…nbrl/" + "pcode").
    static QUrl CaptchaPageAddress();

    Clickable_QLabel *promptLabel() const { return m_prompt; }
    // Null before the first click.
    WebView *webView() const { return m_view; }

public slots:
    void Slot_get_code_pic();
    void Slot_loadStarted();
    void Slot_loadFinished(bool ok);

private:
    QGridLayout *m_grid = nullptr;
    Clickable_QLabel *m_prompt = nullptr;
    void MakeView();

private slots:
    void Slot_cookieAdded(const QNetworkCookie &cookie);
    void Slot_cookieRemoved(const QNetworkCookie &cookie);

private:
    WebView *m_view = nullptr;
    QObject *m_profile = nullptr;
    // What the store holds for the captcha's address, as the engine told it.
    QList<QNetworkCookie> m_stored;
    QList<QNetworkCookie> m_cookies;
    // Between a successful load and the next click: the engine may tell of
    // the page's cookies after it told of the page's end.
    bool m_loaded = false;
    QUrl m_address;
};
