#include "login/LoginScreen.h"

#include "app/FileLogger.h"
#include "app/UserConfig.h"
#include "app/helpers/KeptPictures.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisSystemCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "login/FormLoginShowAgreement.h"
#include "login/LoginErrorInfo.h"
#include "login/LoginFindPsw.h"
#include "login/LoginRegister.h"
#include "login/LoginScenePublic.h"
#include "login/LoginScreen_LoginButton.h"
#include "login/controls/LoginFormParts.h"
#include "platform/WorkArea.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/edits/MyQLineEdit_C.h"
#include "widgets/kit/labels/C_TextButton.h"
#include "widgets/kit/windows/FramelessShadow.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QEvent>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimerEvent>

namespace {


const char kFieldStyle[] =
    ".MyQLineEdit_C {border: 1px solid rgb(255,255,255);border-radius: 2px;padding: 0px 25px;background: "
    "rgb(255,255,255);selection-background-color: darkgray;color:rgb(153,153,153);font:12px;}QLineEdit:hover{ "
    "border: 1px solid rgb(222,222,222); }";
const char kPlaceholderStyle[] = "color:rgb(153,153,153);font:12px;";

// The text may be a server reply: escaped, so it shows as written.
QString RedLine(const QString &text)
{
    return "<font color='#ff0000' style=' font-weight:600; font-size:12px; '>" + text.toHtmlEscaped() + "</font>";
}

Login_DataDriver *Session()
{
    return MMSCMibSingleton<Login_DataDriver>::instance();
}

UiDriverManager *Hub()
{
    return MMSCMibSingleton<UiDriverManager>::instance();
}

MyQLineEdit_C *LoginField(QWidget *form, const QRect &place, const QString &hint, const QString &icon)
{
    auto *edit = new MyQLineEdit_C(form);
    edit->setGeometry(place);
    edit->setStyleSheet(kFieldStyle);
    edit->setPlaceholder(hint, kPlaceholderStyle, QRect(30, 10, 180, 20));
    edit->setIcon(icon, QRect(6, 11, 16, 16));
    return edit;
}

QLabel *TextLabel(QWidget *parent, const QRect &place, const QString &html)
{
    auto *label = new QLabel(parent);
    label->setGeometry(place);
    label->setText(html);
    return label;
}

} // namespace

LoginScreen::LoginScreen() : QWidget(nullptr)
{
    BuildWindow();
    m_timerId = startTimer(BusyTickMs);
    setWindowTitle(QString::fromUtf8("登录"));
    Hub()->RegisterUi(this, UiId);
    connect(this, &LoginScreen::signal_call_login_after_succ, Hub(), &UiDriverManager::slot_call_login_after_succ,
            Qt::QueuedConnection);
    connect(this, &LoginScreen::send_message, this, &LoginScreen::m_message);
    connect(Login2_DataDriver::instance(), &Login2_DataDriver::signal_send_result, this,
            &LoginScreen::Slot_ResultForUnbuiltPage);
    connect(Hub(), &UiDriverManager::signal_LogOut, this, &LoginScreen::Slot_LoggedOut);
    LoadSavedLogin();
    LoadLocalNicks();
}

LoginScreen::~LoginScreen()
{
    WaitForAttempt();
}

void LoginScreen::WaitForAttempt()
{
    if (m_worker.joinable())
        m_worker.join();
}

// ----- Building --------------------------------------------------------------

void LoginScreen::BuildWindow()
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    // The shadow's border only where the screen blends it; elsewhere the
    // window is its opaque body.
    m_shadowed = FramelessShadow::Dress(this);
    const int margin = FramelessShadow::Margin(m_shadowed);
    const int width = UiHub::MainPanelWidth + 2 * margin;
    const int height = UiHub::MainPanelHeight + 2 * margin;
    setFixedSize(width, height);
    if (!m_shadowed)
        FramelessShadow::CutCorners(this, 5.0);
    setFocusPolicy(Qt::StrongFocus);
    setWindowIcon(KeptPictures::Icon(QStringLiteral(":/images/voqvr/icon/voqvr.ico")));
    m_available = WorkArea::Available();
    move((m_available.width() - width) / 2, (m_available.height() - height) / 2);

    m_outerGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_outerGrid);
    for (int i : {0, 2}) {
        m_outerGrid->setRowStretch(i, 0);
        m_outerGrid->setRowMinimumHeight(i, margin);
        m_outerGrid->setColumnStretch(i, 0);
        m_outerGrid->setColumnMinimumWidth(i, margin);
    }
    m_outerGrid->setRowStretch(1, 1);
    m_outerGrid->setColumnStretch(1, 1);

    m_body = new QWidget(this);
    m_body->setFixedSize(UiHub::MainPanelWidth, UiHub::MainPanelHeight);
    ThisImageCommon::SetRoundedMask(m_body, 5.0);
    m_outerGrid->addWidget(m_body, 1, 1);

    auto *bodyGrid = new QGridLayout(m_body);
    ThisWidgetCommon::ZeroGridLayout(bodyGrid);
    bodyGrid->setColumnStretch(0, 1);
    bodyGrid->setColumnStretch(1, 0);
    bodyGrid->setColumnMinimumWidth(1, 300);

    m_public = new LoginScenePublic(m_body);
    bodyGrid->addWidget(m_public, 0, 0);
    m_column = new QWidget(m_body);
    m_column->setFixedSize(300, 750);
    ThisWidgetCommon::SetBackgroundColor(m_column, 238, 243, 245, 0);
    bodyGrid->addWidget(m_column, 0, 1);
    BuildRightColumn(m_column);
}

void LoginScreen::BuildRightColumn(QWidget *column)
{
    auto *logo = new QWidget(column);
    logo->setGeometry(0, 0, 300, 240);
    ThisWidgetCommon::SetBackgroundPixmap(logo, ":images/voqvr/login/v1/icon_logo.png", 0, false);

    // The register and find-password pages share this place; each is built
    // when it is first asked for.
    m_loginPage = new QWidget(column);
    m_loginPage->setGeometry(0, 240, 300, 510);
    m_pages.insert(PageLogin, m_loginPage);

    m_closeButton = new My_button(2, column);
    m_closeButton->setImage(":images/voqvr/bt_window_close.png");
    m_closeButton->setGeometry(270, 0, 30, 30);
    connect(m_closeButton, &My_button::clicked, this, &LoginScreen::m_close);
    m_miniButton = new My_button(2, column);
    m_miniButton->setImage(":images/voqvr/bt_window_mini.png");
    m_miniButton->setGeometry(240, 0, 30, 30);
    connect(m_miniButton, &My_button::clicked, this, &LoginScreen::m_show_mini);

    BuildLoginForm(m_loginPage);
    BuildBusyPanel(m_loginPage);
}

// A page built on first use: where the login page stands, hidden, under it.
void LoginScreen::PlacePage(QWidget *page, int key)
{
    page->setGeometry(0, 240, 300, 510);
    page->hide();
    page->stackUnder(m_loginPage);
    m_pages.insert(key, page);
}

LoginRegister *LoginScreen::registerPage()
{
    if (!m_registerPage) {
        m_registerPage = new LoginRegister(m_column);
        PlacePage(m_registerPage, PageRegister);
        connect(m_registerPage, &LoginRegister::signal_go_to_login_clicked, this, &LoginScreen::Slot_SwitchToLogin);
        connect(m_registerPage, &LoginRegister::signal_show_user_agreement, this, &LoginScreen::Slot_ShowAgreement);
        if (m_agreement)
            connect(m_agreement, &FormLoginShowAgreement::signal_user_agreement_confirmed, m_registerPage,
                    &LoginRegister::Slot_user_agreement_confirmed);
    }
    return m_registerPage;
}

LoginFindPsw *LoginScreen::findPasswordPage()
{
    if (!m_findPage) {
        m_findPage = new LoginFindPsw(m_column);
        PlacePage(m_findPage, PageFindPassword);
        connect(m_findPage, &LoginFindPsw::signal_go_to_login_clicked, this, &LoginScreen::Slot_SwitchToLogin);
    }
    return m_findPage;
}

void LoginScreen::Slot_ResultForUnbuiltPage(QString requester, QString requestType, QString reply)
{
    // The pages' own requester names.
    if (!m_findPage && requester == "finsPSW")
        findPasswordPage()->Slot_RecvResult(requester, requestType, reply);
    else if (!m_registerPage && requester == "Register")
        registerPage()->Slot_RecvResult(requester, requestType, reply);
}

QWidget *LoginScreen::page(int key)
{
    if (key == PageRegister)
        return registerPage();
    if (key == PageFindPassword)
        return findPasswordPage();
    return m_pages.value(key);
}

void LoginScreen::BuildLoginForm(QWidget *page)
{
    m_form = new QWidget(page);
    m_form->setGeometry(0, 0, 300, 510);

    m_account = LoginField(m_form, QRect(40, 90, 220, 40), QString::fromUtf8("输入手机号"),
                           ":images/voqvr/login/v1/ic_user_name.png");
    connect(m_account, &QLineEdit::textChanged, this, &LoginScreen::username_change);
    m_password = LoginField(m_form, QRect(40, 153, 220, 40), QString::fromUtf8("输入密码"),
                            ":images/voqvr/login/v1/ic_user_password.png");
    QFont passwordFont = m_password->font();
    passwordFont.setPointSize(10);
    m_password->setFont(passwordFont);
    m_password->setEchoMode(QLineEdit::Password);
    connect(m_password, &QLineEdit::returnPressed, this, [this] { m_Login(); });

    m_forgot = new C_TextButton(m_form);
    m_forgot->setGeometry(213, 210, 75, 18);
    m_forgot->setRichText(LoginFormParts::Font12("#14acd5", QString::fromUtf8("忘记密码")));
    connect(m_forgot, &C_TextButton::clicked, this, &LoginScreen::m_Back_password);
    m_register = new C_TextButton(m_form);
    // Right after "没有账号？" (40..99): at 99 the two shared a column.
    m_register->setGeometry(100, 308, 75, 18);
    m_register->setRichText(LoginFormParts::Font12("#14acd5", QString::fromUtf8("立即注册")));
    connect(m_register, &C_TextButton::clicked, this, &LoginScreen::m_Register);

    m_loginButton = new LoginScreen_LoginButton(m_form);
    m_loginButton->move(40, 248);
    m_loginButton->setPassEvents(true);
    connect(m_loginButton, &LoginScreen_LoginButton::clicked, this, [this] { m_Login(); });

    TextLabel(m_form, QRect(63, 212, 50, 15), LoginFormParts::Font12("#444444", QString::fromUtf8("记住密码")));
    m_remember = new My_button_Style_B(2, m_form);
    m_remember->setImage(":images/voqvr/login/v1/btn_choose.png");
    m_remember->setGeometry(40, 214, 14, 14);
    connect(m_remember, &My_button::clicked, this, &LoginScreen::m_click_remember_password);

    m_error = new LoginErrorInfo(m_form);
    m_error->setGeometry(40, 289, 220, 18);

    auto *title = new QWidget(m_form);
    title->setGeometry(40, 54, 36, 17);
    ThisWidgetCommon::SetBackgroundPixmap(title, ":images/voqvr/login/v1/ic_login_txt.png", 0, false);
    TextLabel(m_form, QRect(40, 308, 60, 18), LoginFormParts::Font12("#444444", QString::fromUtf8("没有账号？")));
}

void LoginScreen::BuildBusyPanel(QWidget *page)
{
    m_busy = new QWidget(page);
    m_busy->setGeometry(0, 0, 280, 250);
    m_busy->hide();
    auto *grid = new QGridLayout(m_busy);
    grid->setRowMinimumHeight(0, 50);
    grid->setRowMinimumHeight(1, 17);
    grid->setRowMinimumHeight(2, 20);
    grid->setRowMinimumHeight(3, 17);
    grid->setRowStretch(4, 1);

    m_greeting = new QLabel(m_busy);
    m_greeting->setText(QString::fromUtf8("Hi,用户"));
    grid->addWidget(m_greeting, 1, 0, Qt::AlignCenter);

    auto *row = new QWidget(m_busy);
    auto *rowGrid = new QGridLayout(row);
    rowGrid->setColumnStretch(0, 1);
    rowGrid->setColumnStretch(1, 1);
    m_busyText = new QLabel(row);
    m_busyText->setText(QString::fromUtf8("您正在登录"));
    rowGrid->addWidget(m_busyText, 0, 0);
    m_busyAnimation = new My_button(3, row);
    m_busyAnimation->setImage(":images/control_common/btn_doing_login.png");
    m_busyAnimation->setClickable(false);
    rowGrid->addWidget(m_busyAnimation, 0, 1);
    grid->addWidget(row, 3, 0, Qt::AlignCenter);
}

// ----- Saved login and fields ------------------------------------------------

void LoginScreen::LoadSavedLogin()
{
    std::string account;
    std::string password;
    if (UserConfig *config = Hub()->GetUserConfig()) {
        account = config->GetLastAccount();
        if (config->IsAutoLogin())
            password = config->GetLastPassword();
        m_remember->setState(config->IsAutoLogin() ? 2 : 1);
    } else {
        m_remember->setState(1);
    }
    SetUserAndPassword(account, password);
    m_error->SetErrorText(QString());
}

void LoginScreen::SetUserAndPassword(const std::string &account, const std::string &password)
{
    m_account->setText(GbkToQString(account));
    m_password->setText(GbkToQString(password));
}

void LoginScreen::Slot_LoggedOut()
{
    // A sign-in's main window that had still to come does not.
    m_mainWindowDue = false;
    // Whoever sits down at the machine next signs in with a password of
    // their own: the one typed for the last session stays in the field only
    // when the user asked for it to be remembered (the record says so; the
    // settings window may have changed it since the sign-in).
    UserConfig *config = Hub()->GetUserConfig();
    const bool remembered = config && config->IsAutoLogin();
    m_remember->setState(remembered ? 2 : 1);
    if (!remembered)
        m_password->clear();
}

void LoginScreen::username_change(QString)
{
    m_password->clear();
}

void LoginScreen::m_click_remember_password()
{
    const bool on = m_remember->state() != 2;
    m_remember->setState(on ? 2 : 1);
    Hub()->SetAutoLogin(on);
}

// ----- The attempt -----------------------------------------------------------

void LoginScreen::m_Login(int)
{
    if (Session()->IsLoggingIn())
        return;
    const QString account = m_account->text().simplified();
    const QString password = m_password->text().simplified();
    if (account.isEmpty()) {
        m_error->SetErrorText(RedLine(QString::fromUtf8("请输入用户名")));
        return;
    }
    if (password.isEmpty()) {
        m_error->SetErrorText(RedLine(QString::fromUtf8("请输入密码")));
        return;
    }
    // The nick the store's writer read before, looked up again there: the
    // window never waits for the store.
    const quint64 greeting = ++m_greetings;
    Greet(m_localNicks.value(account, account));
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->PostRead(
        this,
        [account](LocalStoreDataDriver *store) {
            QString nick;
            return store->GetLocalNickByEmail(account, nick) ? nick : QString();
        },
        [this, account, greeting](const QString &nick) {
            if (nick.isEmpty())
                m_localNicks.remove(account);
            else
                m_localNicks.insert(account, nick);
            if (greeting == m_greetings)
                Greet(nick.isEmpty() ? account : nick);
        });
    m_busyText->setText(QString::fromUtf8(
        "<font color='#000000' style=' font-weight:500; font-size:14px; '>您正在登录   </font>"));

    Session()->SetLoggingIn(true);
    m_error->SetErrorText(QString());
    killTimer(m_timerId);
    m_timerId = startTimer(BusyTickMs);
    // The main window and its pages are whole before the attempt's loads
    // start, so they hear everything the loads announce: a sign-in before
    // their slices ended waits for them (they go on a turn at a time)
    // instead of having the rest made in one turn.
    Hub()->BuildMainWindowThen(this, [this, account, password] { StartAttempt(account, password); });
}

void LoginScreen::StartAttempt(const QString &account, const QString &password)
{
    WaitForAttempt();  // the previous worker has cleared the flag: it is ending
    m_worker = std::thread([this, account, password] {
        if (ThisSystemCommon::RunCaught("LoginScreen::login_thread", [&] { login_thread(account, password); }))
            return;
        // Told as a failed attempt, on the GUI thread like any other.
        Session()->SetLoggingIn(false);
        emit send_message(2);
    });
}

void LoginScreen::Greet(const QString &name)
{
    m_greeting->setText("<font color='#000000' style=' font-weight:500; font-size:14px; '>Hi," + name.toHtmlEscaped() +
                        "</font>");
}

void LoginScreen::LoadLocalNicks()
{
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->PostRead(
        this,
        [](LocalStoreDataDriver *store) {
            QMap<QString, QString> nicks;
            store->GetLocalNicks(nicks);
            return nicks;
        },
        [this](const QMap<QString, QString> &nicks) {
            // An attempt's own look, later, knows better.
            for (auto it = nicks.constBegin(); it != nicks.constEnd(); ++it) {
                if (!m_localNicks.contains(it.key()))
                    m_localNicks.insert(it.key(), it.value());
            }
        });
}

void LoginScreen::login_thread(QString account, QString password)
{
    MMSCMibSingleton<FileLogger>::instance()->Log(QString::fromUtf8("开始登录"), 0);
    account = account.toLower();
    QString sessionText;
    QString accountText;
    bool ok = Login2_DataDriver::instance()->DoLogin(account, password);
    if (!ok) {
        accountText = Login2_DataDriver::instance()->GetLastError();
    } else {
        ok = Session()->DoLogin(Login2_DataDriver::instance()->GetName(), password);
        if (!ok)
            sessionText = Session()->GetInfoText();
    }
    // The sign-in as it ended: signed in only when both services took it.
    if (ok) {
        LogInfo(QStringLiteral("LoginScreen::login_thread:%1 signed in (user %2)")
                    .arg(account, QString::number(Login2_DataDriver::instance()->GetUserId())));
    } else {
        QString refusal = !sessionText.isEmpty()   ? QStringLiteral("refused by the platform: ") + sessionText
                          : !accountText.isEmpty() ? QStringLiteral("refused by the account service: ") + accountText
                                                   : QStringLiteral("no readable answer");
        // A server's text may echo what was sent.
        if (!password.isEmpty())
            refusal.replace(password, QStringLiteral("***"));
        LogInfo(QStringLiteral("LoginScreen::login_thread:%1 not signed in: %2").arg(account, refusal));
    }
    if (ok) {
        Hub()->SaveLastLogin(QStringToGbk(account), QStringToGbk(password));
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_busyText->setText(QString::fromUtf8("<font color='#000000' style=' font-weight:500; "
                                                      "font-size:12px; '>正在释放数据库,如果首次使用请耐心等待   "
                                                      "</font>"));
            },
            Qt::QueuedConnection);
        Hub()->LoadDataAfterLogin();
        emit signal_call_login_after_succ();
        emit send_message(1);
    } else {
        {
            QMutexLocker lock(&m_attemptMutex);
            m_attemptSessionText = sessionText;
            m_attemptAccountText = accountText;
        }
        emit send_message(2);
    }
    Session()->SetLoggingIn(false);
    MMSCMibSingleton<FileLogger>::instance()->Log(QString::fromUtf8("结束登录"), 0);
}

void LoginScreen::m_message(int result)
{
    if (result == 1) {
        m_error->SetErrorText(QString());
        const QString name = Session()->GetUserName();
        // The main window takes this window's place in the sign-in's turn
        // for it, once the library is in it; this window stays until then,
        // busy as while the attempt ran.
        m_mainWindowDue = true;
        QPointer<LoginScreen> self(this);
        Hub()->WhenSignInShows([self, name] {
            Hub()->UpdateTopBarUser(QStringToGbk(name), std::string());
            if (!self)
                return;
            self->m_mainWindowDue = false;
            self->hide();
        });
        return;
    }
    if (result != 2)
        return;
    QString text;
    {
        // Only this attempt's refusals count: a text kept by a driver from an
        // earlier attempt would name the wrong cause.
        QMutexLocker lock(&m_attemptMutex);
        text = m_attemptSessionText;
        if (text.isEmpty())
            text = m_attemptAccountText;
    }
    if (text.isEmpty())
        text = QString::fromUtf8("连接登录服务器失败");
    m_error->SetErrorText(RedLine(ThisStringCommon::ElideText(text, 26)));
}

// ----- Busy display ----------------------------------------------------------

void LoginScreen::SetFormShown(bool shown)
{
    m_form->setVisible(shown);
    m_loginButton->setVisible(shown);
    m_forgot->setVisible(shown);
    m_register->setVisible(shown);
    m_busy->setVisible(!shown);
}

void LoginScreen::BusyTick()
{
    if (!Session()->IsLoggingIn() && !m_mainWindowDue) {
        SetFormShown(true);
        return;
    }
    SetFormShown(false);
    if (m_busyCounter < 0 || m_busyCounter > 5)
        m_busyCounter = 0;
    m_busyAnimation->setState(m_busyCounter / 2 + 1);
    ++m_busyCounter;
}

void LoginScreen::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timerId)
        BusyTick();
}

// ----- Pages and dialogs -----------------------------------------------------

void LoginScreen::SwitchPage(int page)
{
    this->page(page);  // built on first use
    for (auto it = m_pages.constBegin(); it != m_pages.constEnd(); ++it)
        it.value()->setVisible(it.key() == page);
    if (page == PageRegister)
        m_registerPage->ClearInputs();
    else if (page == PageFindPassword)
        m_findPage->ClearInputs();
}

void LoginScreen::m_Register()
{
    SwitchPage(PageRegister);
}

void LoginScreen::m_Back_password()
{
    SwitchPage(PageFindPassword);
}

void LoginScreen::Slot_SwitchToLogin(QString account)
{
    SwitchPage(PageLogin);
    if (account.size() > 10)
        m_account->setText(account);
}

void LoginScreen::Slot_ShowAgreement()
{
    if (!m_agreement) {
        m_agreement = new FormLoginShowAgreement(this);
        m_agreement->hide();
        m_outerGrid->addWidget(m_agreement, 1, 1);
        m_agreement->raise();
        if (m_registerPage)
            connect(m_agreement, &FormLoginShowAgreement::signal_user_agreement_confirmed, m_registerPage,
                    &LoginRegister::Slot_user_agreement_confirmed);
    }
    m_agreement->LoadAgreement();
    m_agreement->show();
}

// ----- Window ----------------------------------------------------------------

void LoginScreen::m_close()
{
    if (Session()->IsLoggingIn())
        return;
    Session()->SetLoggingIn(false);
    Hub()->Qclose();
}

void LoginScreen::m_show_mini()
{
    showMinimized();
}

void LoginScreen::paintEvent(QPaintEvent *)
{
    if (m_shadowed)
        FramelessShadow::Paint(this);
}

void LoginScreen::showEvent(QShowEvent *event)
{
    QApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    QWidget::showEvent(event);
}

void LoginScreen::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    m_drag.Press(this, event);
}

void LoginScreen::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    m_drag.Move(this, event);
}

void LoginScreen::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    m_drag.Release(this);
}
