#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QUrl>
#include <QWidget>

class Clickable_QLabel;
class QGridLayout;
class QWebView;

// The picture-captcha box of the registration page: a click loads the
// platform's captcha page into a small web view; once it has loaded, the box
// keeps the cookies the page set, so the registration requests can present
// them with the typed answer. The prompt lies over the picture, so a click on
// the picture loads a new captcha. There is no first load of its own.
class UI_SendVerifyPicCodeButton : public QWidget
{
    Q_OBJECT

public:
    explicit UI_SendVerifyPicCodeButton(QWidget *parent);

    // The cookies of the last successful load (empty before one).
    QList<QNetworkCookie> GetCookies() const { return m_cookies; }
    // The registration service's captcha page ("…nbrl/" + "pcode").
    static QUrl CaptchaPageAddress();

    Clickable_QLabel *promptLabel() const { return m_prompt; }
    QWebView *webView() const { return m_view; }

public slots:
    void Slot_get_code_pic();
    void Slot_loadStarted();
    void Slot_loadFinished(bool ok);

private:
    QGridLayout *m_grid = nullptr;
    Clickable_QLabel *m_prompt = nullptr;
    QWebView *m_view = nullptr;
    QList<QNetworkCookie> m_cookies;
    QUrl m_address;
};
