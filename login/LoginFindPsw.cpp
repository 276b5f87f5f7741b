#include "login/LoginFindPsw.h"

#include "app/helpers/ThisStringCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "login/LoginErrorInfo.h"
#include "login/LoginScreen_LoginButton.h"
#include "login/controls/LoginFormParts.h"
#include "login/controls/UI_SendVerifyCodeButton.h"
#include "widgets/kit/edits/MyQLineEdit_C.h"
#include "widgets/kit/labels/C_TextButton.h"

#include <QGridLayout>
#include <QLabel>

using namespace LoginFormParts;

LoginFindPsw::LoginFindPsw(QWidget *parent) : LoginFormPage(parent, ErrorLineCount)
{
    BuildPage();
}

void LoginFindPsw::BuildPage()
{
    for (int row : {2, 5, 8, 11, 14, 15, 18})
        m_grid->setRowMinimumHeight(row, 20);
    m_grid->setColumnMinimumWidth(1, 116);
    m_grid->setColumnMinimumWidth(2, 104);

    m_mobile = MobileInput(this);
    m_password = PasswordInput(this, QString::fromUtf8("输入密码"));
    m_confirm = PasswordInput(this, QString::fromUtf8("确认密码"));
    m_code = Input(this, {116, 40}, LeftInput, QString::fromUtf8("输入验证码"),
                   ":images/voqvr/login/v1/ic_verify_code.png", 8, "[0-9]+");
    m_smsButton = SmsButton(this, QString::fromUtf8("获取验证码"), "color: rgb(68,68,68);font:14px;",
                            "color: rgb(102,102,102);font:14px;");
    m_submit = new LoginScreen_LoginButton(this);
    m_submit->setText(QString::fromUtf8("提交"));
    m_submit->setPassEvents(true);
    m_back = new C_TextButton(this);
    m_back->setFixedSize(60, 18);
    m_back->setRichText(Font12("#14acd5", QString::fromUtf8("返回登录")));

    auto *title = new QLabel(this);
    title->setFixedSize(80, 18);
    title->setStyleSheet("color:rgb(51,51,51);font:20px;");
    title->setText(QString::fromUtf8("找回密码"));
    m_grid->addWidget(title, 1, 1, 1, 2);
    m_grid->addWidget(m_mobile, 3, 1, 1, 2);
    m_grid->addWidget(errorLine(MobileError), 4, 1, 1, 2);
    m_grid->addWidget(m_code, 6, 1);
    m_grid->addWidget(m_smsButton, 6, 2);
    m_grid->addWidget(errorLine(CodeError), 7, 1, 1, 2);
    m_grid->addWidget(m_password, 9, 1, 1, 2);
    m_grid->addWidget(errorLine(PasswordError), 10, 1, 1, 2);
    m_grid->addWidget(m_confirm, 12, 1, 1, 2);
    m_grid->addWidget(errorLine(ConfirmError), 13, 1, 1, 2);
    m_grid->addWidget(m_submit, 16, 1, 1, 2);
    m_grid->addWidget(m_back, 19, 1);

    connect(m_mobile, &QLineEdit::textEdited, this, &LoginFindPsw::Slot_input_mobie_changed);
    connect(m_code, &QLineEdit::textEdited, this, &LoginFindPsw::Slot_input_verify_code_changed);
    connect(m_password, &QLineEdit::textEdited, this, &LoginFindPsw::Slot_input_PSW_changed);
    connect(m_confirm, &QLineEdit::textEdited, this, &LoginFindPsw::Slot_input_PSW_2_changed);
    connect(m_smsButton, &UI_SendVerifyCodeButton::clicked, this, &LoginFindPsw::Slot_mbtn_send_verify_code_clicked);
    connect(m_submit, &LoginScreen_LoginButton::clicked, this, &LoginFindPsw::AfterBtnOkClicked);
    connect(m_back, &C_TextButton::clicked, this, &LoginFindPsw::Slot_btn_login_now_clicked);
}

void LoginFindPsw::ClearInputs()
{
    m_mobile->clear();
    m_password->clear();
    m_confirm->clear();
    m_code->clear();
    HideErrorLines();
}

// ----- Inputs: each hides its own line only -----------------------------------

void LoginFindPsw::Slot_input_mobie_changed(QString)
{
    HideError(MobileError);
    m_smsButton->SetStyleSet(m_mobile->text().size() == MobileLength);
}

void LoginFindPsw::Slot_input_verify_code_changed(QString)
{
    HideError(CodeError);
}

void LoginFindPsw::Slot_input_PSW_changed(QString)
{
    HideError(PasswordError);
}

void LoginFindPsw::Slot_input_PSW_2_changed(QString)
{
    HideError(ConfirmError);
}

// ----- Requests --------------------------------------------------------------

void LoginFindPsw::Slot_mbtn_send_verify_code_clicked()
{
    if (RefuseShortMobile(m_mobile, errorLine(MobileError)))
        return;
    if (Login2_DataDriver::instance()->APIRequestIdentifyingCode(m_mobile->text())) {
        m_smsButton->Slot_start_cool_down();
        return;
    }
    ShowError(MobileError, ThisStringCommon::ElideText(Login2_DataDriver::instance()->GetLastError(), 30));
}

void LoginFindPsw::AfterBtnOkClicked()
{
    if (RefuseShortMobile(m_mobile, errorLine(MobileError)))
        return;
    if (m_code->text().isEmpty()) {
        ShowError(CodeError, QString::fromUtf8("请填入验证码"));
        return;
    }
    const QString password = m_password->text().simplified();
    const QString confirmation = m_confirm->text().simplified();
    if (password.size() < LoginFormParts::PasswordMinLength) {
        ShowError(PasswordError, QString::fromUtf8("请输入密码(长度6-22)"));
        return;
    }
    if (confirmation != password) {
        ShowError(ConfirmError, QString::fromUtf8("两个密码不一致，请检查"));
        return;
    }
    // The outcome comes back through signal_send_result before this returns.
    Login2_DataDriver::instance()->APISetForgetPwd(m_mobile->text(), m_code->text(), password, confirmation);
}

void LoginFindPsw::Slot_RecvResult(QString requester, QString requestType, QString reply)
{
    // The registration page shares the signal.
    if (requester != "finsPSW")
        return;
    if (requestType == "VerifyIdentifyingCode") {
        ShowError(CodeError, QString::fromUtf8("验证码不正确"));
        return;
    }
    if (requestType != "SetForgetPwd")
        return;
    FinishRequest(reply, m_mobile->text(), CodeError,
                  [](const QString &errMsg) { return errMsg.isEmpty() ? QString::fromUtf8("未知错误") : errMsg; });
}
