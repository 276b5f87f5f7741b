#pragma once

#include "widgets/kit/windows/FramelessDrag.h"

#include <QMap>
#include <QMutex>
#include <QRect>
#include <QString>
#include <QWidget>

#include <string>
#include <thread>

class C_TextButton;
class FormLoginShowAgreement;
class LoginErrorInfo;
class LoginFindPsw;
class LoginRegister;
class LoginScenePublic;
class LoginScreen_LoginButton;
class MyQLineEdit_C;
class My_button;
class My_button_Style_B;
class QGridLayout;
class QLabel;

// The frameless login window (UI id 4): the public scene panel on the left,
// on the right the logo over three exchangeable pages (login form,
// registration, password recovery). A login attempt signs in to the account
// service and then to the session service on a worker thread while a busy
// panel hides the form; on success the UI hub takes over and opens the main
// window. Created once by the UI hub and kept. Translucent, 1130 x 760, its
// shadow in a 5-pixel border around the 1120 x 750 body; where the screen
// cannot blend a translucent window, opaque and the body alone
// (FramelessShadow).
class LoginScreen : public QWidget
{
    Q_OBJECT

public:
    enum { UiId = 4, PageLogin = 0, PageRegister = 1, PageFindPassword = 2, BusyTickMs = 200 };

    LoginScreen();
    ~LoginScreen() override;

    bool isShadowed() const { return m_shadowed; }

    // Fills the account field, then the password field (filling the account
    // clears the password). Texts are the local 8-bit (GBK) form.
    void SetUserAndPassword(const std::string &account, const std::string &password);
    void SwitchPage(int page);
    // One tick of the busy display (the 200 ms timer calls it).
    void BusyTick();

    // The login form's parts, for the UI hub and the tests.
    MyQLineEdit_C *accountEdit() const { return m_account; }
    MyQLineEdit_C *passwordEdit() const { return m_password; }
    LoginScreen_LoginButton *loginButton() const { return m_loginButton; }
    LoginErrorInfo *errorLine() const { return m_error; }
    My_button_Style_B *rememberSwitch() const { return m_remember; }
    C_TextButton *forgotLink() const { return m_forgot; }
    C_TextButton *registerLink() const { return m_register; }
    My_button *closeButton() const { return m_closeButton; }
    My_button *miniButton() const { return m_miniButton; }
    QWidget *form() const { return m_form; }
    QWidget *busyPanel() const { return m_busy; }
    QLabel *greeting() const { return m_greeting; }
    QLabel *busyText() const { return m_busyText; }
    My_button *busyAnimation() const { return m_busyAnimation; }
    // The page of a key; the register and find-password pages are built on
    // their first use (here or on switching to them).
    QWidget *page(int key);
    LoginRegister *registerPage();
    LoginFindPsw *findPasswordPage();
    // Whether the register or find-password page has been built yet.
    bool registerPageBuilt() const { return m_registerPage != nullptr; }
    bool findPasswordPageBuilt() const { return m_findPage != nullptr; }
    FormLoginShowAgreement *agreementDialog() const { return m_agreement; }
    // Waits for a running attempt's worker to end (tests; the destructor).
    void WaitForAttempt();

signals:
    // Result of an attempt: 1 success, 2 failure.
    void send_message(int);
    void signal_call_login_after_succ();

public slots:
    void m_Login(int type = 0);
    void m_Register();
    void m_Back_password();
    void m_close();
    void m_show_mini();
    void m_message(int result);
    void username_change(QString text);
    void m_click_remember_password();
    void Slot_SwitchToLogin(QString account);
    // An account result for the register or find-password page before that
    // page was built: the page is built and hears it, as a built page would.
    void Slot_ResultForUnbuiltPage(QString requester, QString requestType, QString reply);
    void Slot_ShowAgreement();
    // The session ended: the password stays only where "记住密码" keeps it.
    void Slot_LoggedOut();

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void BuildWindow();
    void BuildRightColumn(QWidget *column);
    void BuildLoginForm(QWidget *page);
    void BuildBusyPanel(QWidget *page);
    void PlacePage(QWidget *page, int key);
    void LoadSavedLogin();
    void login_thread(QString account, QString password);
    // The attempt's worker, once the main window is whole (m_Login).
    void StartAttempt(const QString &account, const QString &password);
    void SetFormShown(bool shown);
    // The greeting of an attempt: the account's saved nick as the store's
    // writer last read it (asked again for each attempt), else the account.
    void Greet(const QString &name);
    // The saved logins' nicks, read by the store's writer.
    void LoadLocalNicks();

    QMap<int, QWidget *> m_pages;
    QRect m_available;
    bool m_shadowed = true;  // translucent, the shadow in a border of its own
    FramelessDrag m_drag;
    int m_busyCounter = 0;
    int m_timerId = 0;
    // Signed in, the main window still to take this window's place.
    bool m_mainWindowDue = false;
    FormLoginShowAgreement *m_agreement = nullptr;

    QGridLayout *m_outerGrid = nullptr;
    QWidget *m_body = nullptr;
    LoginScenePublic *m_public = nullptr;
    QWidget *m_column = nullptr;
    LoginRegister *m_registerPage = nullptr;
    LoginFindPsw *m_findPage = nullptr;
    QWidget *m_loginPage = nullptr;
    My_button *m_closeButton = nullptr;
    My_button *m_miniButton = nullptr;
    QWidget *m_form = nullptr;
    MyQLineEdit_C *m_account = nullptr;
    MyQLineEdit_C *m_password = nullptr;
    C_TextButton *m_forgot = nullptr;
    C_TextButton *m_register = nullptr;
    LoginScreen_LoginButton *m_loginButton = nullptr;
    My_button_Style_B *m_remember = nullptr;
    LoginErrorInfo *m_error = nullptr;
    QWidget *m_busy = nullptr;
    QLabel *m_greeting = nullptr;
    QMap<QString, QString> m_localNicks;  // the saved logins' nicks, by account
    quint64 m_greetings = 0;              // the attempt whose greeting an answer may change
    QLabel *m_busyText = nullptr;
    My_button *m_busyAnimation = nullptr;

    // The worker of the running (or last) attempt, joined before the next
    // one and at destruction, so it never outlives the window.
    std::thread m_worker;
    // The refusal texts of the last attempt only: the session service's when
    // it was asked, else the account service's.
    QMutex m_attemptMutex;
    QString m_attemptSessionText;
    QString m_attemptAccountText;
};
