#pragma once

#include "login/controls/LoginFormPage.h"

class C_TextButton;
class LoginScreen_LoginButton;
class LoginUserRoleChooser;
class MyQLineEdit_C;
class My_button_Style_B;
class UI_SendVerifyCodeButton;
class UI_SendVerifyPicCodeButton;

// The registration page of the login window: the registrant's role, the
// mobile number, the picture captcha, the SMS code, a password and the user
// agreement. The inputs are checked in a fixed order, the first failure shown
// on the red line under its field; the code request and the registration go
// through the account service. A successful registration hands the mobile
// number back to the login window.
class LoginRegister : public LoginFormPage
{
    Q_OBJECT

public:
    enum ErrorLine { IdentityError, MobileError, PasswordError, PicCodeError, SmsCodeError, AgreementError,
                     ResultError, ErrorLineCount };

    explicit LoginRegister(QWidget *parent);

    // Empties the four inputs, unticks the agreement and hides the error
    // lines; the role, the captcha and a running countdown stay.
    void ClearInputs();

    LoginUserRoleChooser *roleChooser() const { return m_role; }
    MyQLineEdit_C *mobileEdit() const { return m_mobile; }
    MyQLineEdit_C *passwordEdit() const { return m_password; }
    MyQLineEdit_C *picCodeEdit() const { return m_picCode; }
    UI_SendVerifyPicCodeButton *captchaBox() const { return m_captcha; }
    MyQLineEdit_C *smsCodeEdit() const { return m_smsCode; }
    UI_SendVerifyCodeButton *smsButton() const { return m_smsButton; }
    My_button_Style_B *agreementTick() const { return m_tick; }
    C_TextButton *agreementLink() const { return m_agreementLink; }
    LoginScreen_LoginButton *registerButton() const { return m_registerButton; }
    C_TextButton *loginNowLink() const { return m_loginNow; }

signals:
    void signal_show_user_agreement();

public slots:
    void Slot_role_choosed(int id);
    void Slot_input_mobie_changed(QString text);
    void Slot_input_verify_pic_changed(QString text);
    void Slot_input_verify_code_changed(QString text);
    void Slot_input_PSW_changed(QString text);
    void Slot_mbtn_send_verify_code_clicked();
    void Slot_btn_accept_user_agreement_clicked();
    void Slot_ql_user_agreement_clicked();
    void Slot_user_agreement_confirmed();
    void AfterBtnOkClicked();
    void Slot_RecvResult(QString requester, QString requestType, QString reply) override;

private:
    void BuildPage();
    // Ready look exactly when a code may be asked for.
    void UpdateSmsButtonLook();

    LoginUserRoleChooser *m_role = nullptr;
    MyQLineEdit_C *m_mobile = nullptr;
    MyQLineEdit_C *m_password = nullptr;
    MyQLineEdit_C *m_picCode = nullptr;
    UI_SendVerifyPicCodeButton *m_captcha = nullptr;
    MyQLineEdit_C *m_smsCode = nullptr;
    UI_SendVerifyCodeButton *m_smsButton = nullptr;
    My_button_Style_B *m_tick = nullptr;
    LoginScreen_LoginButton *m_registerButton = nullptr;
    C_TextButton *m_loginNow = nullptr;
    C_TextButton *m_agreementLink = nullptr;
};
