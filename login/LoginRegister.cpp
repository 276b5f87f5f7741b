#include "login/LoginRegister.h"

#include "app/helpers/ThisStringCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "login/LoginErrorInfo.h"
#include "login/LoginScreen_LoginButton.h"
#include "login/controls/LoginFormParts.h"
#include "login/controls/LoginUserRoleChooser.h"
#include "login/controls/UI_SendVerifyCodeButton.h"
#include "login/controls/UI_SendVerifyPicCodeButton.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/edits/MyQLineEdit_C.h"
#include "widgets/kit/labels/C_TextButton.h"

#include <QGridLayout>
#include <QLabel>

using namespace LoginFormParts;

namespace {

const int kPicCodeLength = 5;
const int kElideWidth = 30;

QLabel *FixedLabel(QWidget *parent, QSize size, const QString &style, const QString &text)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(size);
    label->setStyleSheet(style);
    label->setText(text);
    return label;
}

} // namespace

LoginRegister::LoginRegister(QWidget *parent) : LoginFormPage(parent, ErrorLineCount)
{
    BuildPage();
}

void LoginRegister::BuildPage()
{
    for (int row : {2, 17, 19, 22})
        m_grid->setRowMinimumHeight(row, 20);
    for (int row : {5, 8, 11, 14})
        m_grid->setRowMinimumHeight(row, 10);
    m_grid->setColumnMinimumWidth(1, 60);
    m_grid->setColumnMinimumWidth(2, 56);
    m_grid->setColumnMinimumWidth(3, 104);

    const QString codeIcon = ":images/voqvr/login/v1/ic_verify_code.png";
    m_role = new LoginUserRoleChooser(this);
    m_role->setFixedSize(160, 40);
    m_role->setStyleSheet(
        ".LoginUserRoleChooser{border: 1px solid rgb(222,222,222);border-radius: 2px;background: rgb(255,255,255);}");
    m_mobile = MobileInput(this);
    m_password = PasswordInput(this, QString::fromUtf8("输入密码"));
    m_picCode = Input(this, {116, 40}, LeftInput, QString::fromUtf8("图片验证码"), codeIcon, kPicCodeLength,
                      PasswordCharacters());
    m_captcha = new UI_SendVerifyPicCodeButton(this);
    m_captcha->setFixedSize(104, 40);
    m_smsCode = Input(this, {116, 40}, LeftInput, QString::fromUtf8("输入验证码"), codeIcon, 8, "[0-9]+");
    m_smsButton = SmsButton(this, QString::fromUtf8("获取短信验证码"), "color: rgb(68,68,68);font:12px;",
                            "color: rgb(68,68,68);font:12px;");

    m_tick = new My_button_Style_B(2, this);
    m_tick->setImage(":images/voqvr/login/v1/btn_choose.png");
    m_tick->setState(1);
    m_tick->setPassEvents(true);
    m_agreementLink = new C_TextButton(this);
    m_agreementLink->setFixedSize(132, 18);
    m_agreementLink->setRichText(Font12("#14acd5", QString::fromUtf8("《Nimbrel用户协议》")));
    m_registerButton = new LoginScreen_LoginButton(this);
    m_registerButton->setText(QString::fromUtf8("注册"));
    m_registerButton->setPassEvents(true);
    m_loginNow = new C_TextButton(this);
    m_loginNow->setFixedSize(60, 18);
    m_loginNow->setRichText(Font12("#14acd5", QString::fromUtf8("立即登录")));

    m_grid->addWidget(FixedLabel(this, {40, 18}, "color:rgb(51,51,51);font:20px;", QString::fromUtf8("注册")), 1, 1,
                      1, 2);
    m_grid->addWidget(FixedLabel(this, {40, 18}, "color:rgb(102,102,102);font:20px;", QString::fromUtf8("我是")), 3,
                      1);
    m_grid->addWidget(m_role, 3, 2, 1, 2);
    m_grid->addWidget(errorLine(IdentityError), 4, 1, 1, 3);
    m_grid->addWidget(m_mobile, 6, 1, 1, 3);
    m_grid->addWidget(errorLine(MobileError), 7, 1, 1, 3);
    m_grid->addWidget(m_picCode, 9, 1, 1, 2);
    m_grid->addWidget(m_captcha, 9, 3);
    m_grid->addWidget(errorLine(PicCodeError), 10, 1, 1, 3);
    m_grid->addWidget(m_smsCode, 12, 1, 1, 2);
    m_grid->addWidget(m_smsButton, 12, 3);
    m_grid->addWidget(errorLine(SmsCodeError), 13, 1, 1, 3);
    m_grid->addWidget(m_password, 15, 1, 1, 3);
    m_grid->addWidget(errorLine(PasswordError), 16, 1, 1, 3);
    m_grid->addWidget(m_tick, 18, 1, Qt::AlignLeft);
    m_grid->addWidget(FixedLabel(this, {36, 18}, "color:rgb(68,68,68);font:12px;", QString::fromUtf8("我同意")), 18,
                      1, Qt::AlignRight);
    m_grid->addWidget(m_agreementLink, 18, 2, 1, 2);
    m_grid->addWidget(errorLine(AgreementError), 19, 1, 1, 3);
    m_grid->addWidget(m_registerButton, 20, 1, 1, 3);
    m_grid->addWidget(errorLine(ResultError), 21, 1, 1, 3);
    auto *accountPrompt = new QLabel(this);
    accountPrompt->setFixedSize(60, 18);
    accountPrompt->setText(Font12("#444444", QString::fromUtf8("已有账号？")));
    m_grid->addWidget(accountPrompt, 23, 1);
    m_grid->addWidget(m_loginNow, 23, 2, 1, 2);

    connect(m_role, &LoginUserRoleChooser::signal_menu_button_click, this, &LoginRegister::Slot_role_choosed);
    connect(m_mobile, &QLineEdit::textEdited, this, &LoginRegister::Slot_input_mobie_changed);
    connect(m_picCode, &QLineEdit::textEdited, this, &LoginRegister::Slot_input_verify_pic_changed);
    connect(m_smsCode, &QLineEdit::textEdited, this, &LoginRegister::Slot_input_verify_code_changed);
    connect(m_password, &QLineEdit::textEdited, this, &LoginRegister::Slot_input_PSW_changed);
    connect(m_smsButton, &UI_SendVerifyCodeButton::clicked, this, &LoginRegister::Slot_mbtn_send_verify_code_clicked);
    connect(m_tick, &My_button::clicked, this, &LoginRegister::Slot_btn_accept_user_agreement_clicked);
    connect(m_agreementLink, &C_TextButton::clicked, this, &LoginRegister::Slot_ql_user_agreement_clicked);
    connect(m_registerButton, &LoginScreen_LoginButton::clicked, this, &LoginRegister::AfterBtnOkClicked);
    connect(m_loginNow, &C_TextButton::clicked, this, &LoginRegister::Slot_btn_login_now_clicked);
}

void LoginRegister::ClearInputs()
{
    m_mobile->clear();
    m_password->clear();
    m_picCode->clear();
    m_smsCode->clear();
    m_tick->setState(1);
    HideErrorLines();
}

// ----- Inputs ----------------------------------------------------------------

void LoginRegister::UpdateSmsButtonLook()
{
    m_smsButton->SetStyleSet(m_mobile->text().size() == MobileLength && m_picCode->text().size() == kPicCodeLength);
}

void LoginRegister::Slot_role_choosed(int id)
{
    if (id > 0)
        HideError(IdentityError);
}

void LoginRegister::Slot_input_mobie_changed(QString)
{
    HideError(MobileError);
    HideError(ResultError);
    UpdateSmsButtonLook();
}

void LoginRegister::Slot_input_verify_pic_changed(QString)
{
    HideError(PicCodeError);
    HideError(ResultError);
    UpdateSmsButtonLook();
}

void LoginRegister::Slot_input_verify_code_changed(QString)
{
    HideError(SmsCodeError);
    HideError(ResultError);
}

void LoginRegister::Slot_input_PSW_changed(QString)
{
    HideError(PasswordError);
    HideError(ResultError);
}

// ----- Agreement and links ---------------------------------------------------

void LoginRegister::Slot_btn_accept_user_agreement_clicked()
{
    m_tick->setState(m_tick->state() == 1 ? 2 : 1);
    HideError(AgreementError);
}

void LoginRegister::Slot_ql_user_agreement_clicked()
{
    emit signal_show_user_agreement();
}

void LoginRegister::Slot_user_agreement_confirmed()
{
    if (m_tick->state() == 1)
        m_tick->setState(2);
    HideError(AgreementError);
}

// ----- Requests --------------------------------------------------------------

void LoginRegister::Slot_mbtn_send_verify_code_clicked()
{
    if (RefuseShortMobile(m_mobile, errorLine(MobileError)))
        return;
    if (m_picCode->text().size() < kPicCodeLength) {
        ShowError(PicCodeError, QString::fromUtf8("图片验证码错误"));
        return;
    }
    if (Login2_DataDriver::instance()->API_QZ_RequestIdentifyingCodeForRegister(m_mobile->text(), m_picCode->text(),
                                                            m_captcha->GetCookies())) {
        m_smsButton->Slot_start_cool_down();
        return;
    }
    const QString text = ThisStringCommon::ElideText(Login2_DataDriver::instance()->GetLastError(), kElideWidth);
    // The server names the picture code, or the captcha's lapsed session.
    if (text.contains(QString::fromUtf8("验证码")) || text.contains(QString::fromUtf8("session过期")))
        ShowError(PicCodeError, QString::fromUtf8("获取验证码失败，请重试"));
    else
        ShowError(MobileError, text);
}

void LoginRegister::AfterBtnOkClicked()
{
    HideError(ResultError);
    if (m_role->GetRoleId() < 0) {
        ShowError(IdentityError, QString::fromUtf8("请告诉我们您的身份"));
        return;
    }
    if (RefuseShortMobile(m_mobile, errorLine(MobileError)))
        return;
    if (m_smsCode->text().isEmpty()) {
        ShowError(SmsCodeError, QString::fromUtf8("请填入短信验证码"));
        return;
    }
    if (m_password->text().simplified().size() < LoginFormParts::PasswordMinLength) {
        ShowError(PasswordError, QString::fromUtf8("请输入密码(长度6-22)"));
        return;
    }
    if (m_tick->state() == 1) {
        ShowError(AgreementError, QString::fromUtf8("您还未同意用户协议"));
        return;
    }
    // The outcome comes back through signal_send_result before this returns.
    Login2_DataDriver::instance()->API_QZ_Register(m_role->GetRoleId(), m_mobile->text(), m_smsCode->text(),
                                                   m_password->text(), m_password->text(), m_captcha->GetCookies());
}

void LoginRegister::Slot_RecvResult(QString requester, QString requestType, QString reply)
{
    // The recovery page shares the signal.
    if (requester != "Register" || requestType != "Register")
        return;
    FinishRequest(reply, m_mobile->text(), ResultError,
                  [](const QString &errMsg) { return ThisStringCommon::ElideText(errMsg, kElideWidth); });
}
