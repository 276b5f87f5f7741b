#pragma once

#include "widgets/kit/windows/FormMyDialogTypeB.h"

#include <json/value.h>

class FormMyDialog_LineEditB;
class QGridLayout;
class QLabel;
class UI_SendVerifyCodeButton;

// The form that binds a mobile number to the signed-in account with an SMS
// code (overlay key "FormUserChangeMobile"): the account password, the new
// number and the code, each with its red error line. The bind-only variant
// FormUserChangeMobile_B shares everything but the password line.
class FormUserChangeMobile : public FormMyDialogTypeB
{
    Q_OBJECT

public:
    explicit FormUserChangeMobile(QWidget *host);

    void reloadUi() override;
    void onOkClicked() override;

    // The message a refused binding shows, from the server's reply.
    static QString BindFailureText(const Json::Value &reply);

    FormMyDialog_LineEditB *mobileField() const { return m_mobile; }
    FormMyDialog_LineEditB *passwordField() const { return m_password; }
    FormMyDialog_LineEditB *codeField() const { return m_code; }
    UI_SendVerifyCodeButton *sendCodeButton() const { return m_sendCode; }
    QLabel *passwordError() const { return m_passwordError; }
    QLabel *mobileError() const { return m_mobileError; }
    QLabel *codeError() const { return m_codeError; }
    QLabel *mobileCaption() const { return m_mobileCaption; }
    QLabel *passwordCaption() const { return m_passwordCaption; }

public slots:
    // Shows the message on its error line when the key is the form's own.
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json) override;
    void Slot_input_PSW_changed(QString txt);
    void Slot_input_mobie_changed(QString txt);
    void Slot_input_verify_code_changed(QString txt);
    void Slot_mbtn_send_verify_code_clicked();

protected:
    // The variant: its own key name, and whether it asks for the password.
    FormUserChangeMobile(QWidget *host, const QString &keyName, bool asksPassword);

    FormMyDialog_LineEditB *m_mobile = nullptr;
    FormMyDialog_LineEditB *m_password = nullptr;
    FormMyDialog_LineEditB *m_code = nullptr;
    UI_SendVerifyCodeButton *m_sendCode = nullptr;
    QLabel *m_passwordError = nullptr;
    QLabel *m_mobileError = nullptr;
    QLabel *m_codeError = nullptr;

private:
    void Build();
    // False (and "密码错误" on its line) when the typed password is not the session's.
    bool PasswordMatches();

    bool m_asksPassword = true;
    QGridLayout *m_contentGrid = nullptr;
    QLabel *m_passwordCaption = nullptr;
    QLabel *m_mobileCaption = nullptr;
};
