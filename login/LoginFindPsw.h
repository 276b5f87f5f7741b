#pragma once

#include "login/controls/LoginFormPage.h"

class C_TextButton;
class LoginScreen_LoginButton;
class MyQLineEdit_C;
class UI_SendVerifyCodeButton;

// The password-recovery page of the login window: the account's mobile
// number, an SMS code, and the new password twice. The inputs are checked in
// a fixed order, the first failure shown on the red line under its field; the
// code request and the new password go through the account service. Success
// hands the mobile number back to the login window.
class LoginFindPsw : public LoginFormPage
{
    Q_OBJECT

public:
    enum ErrorLine { MobileError, PasswordError, ConfirmError, CodeError, ErrorLineCount };

    explicit LoginFindPsw(QWidget *parent);

    // Empties the inputs and hides the error lines; a running countdown goes on.
    void ClearInputs();

    MyQLineEdit_C *mobileEdit() const { return m_mobile; }
    MyQLineEdit_C *passwordEdit() const { return m_password; }
    MyQLineEdit_C *confirmEdit() const { return m_confirm; }
    MyQLineEdit_C *codeEdit() const { return m_code; }
    UI_SendVerifyCodeButton *smsButton() const { return m_smsButton; }
    LoginScreen_LoginButton *submitButton() const { return m_submit; }
    C_TextButton *backLink() const { return m_back; }

public slots:
    void Slot_input_mobie_changed(QString text);
    void Slot_input_verify_code_changed(QString text);
    void Slot_input_PSW_changed(QString text);
    void Slot_input_PSW_2_changed(QString text);
    void Slot_mbtn_send_verify_code_clicked();
    void AfterBtnOkClicked();
    void Slot_RecvResult(QString requester, QString requestType, QString reply) override;

private:
    void BuildPage();

    MyQLineEdit_C *m_mobile = nullptr;
    MyQLineEdit_C *m_password = nullptr;
    MyQLineEdit_C *m_confirm = nullptr;
    MyQLineEdit_C *m_code = nullptr;
    UI_SendVerifyCodeButton *m_smsButton = nullptr;
    LoginScreen_LoginButton *m_submit = nullptr;
    C_TextButton *m_back = nullptr;
};
