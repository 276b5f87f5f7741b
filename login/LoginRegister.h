#pragma once

#include <QWidget>

// The registration page of the login window. This first form is an empty
// page with the signals and slots the login window wires; the form itself
// (mobile number, picture code, SMS code, password, role) comes with the
// registration page's own work.
class LoginRegister : public QWidget
{
    Q_OBJECT

public:
    explicit LoginRegister(QWidget *parent);

    // Empties the inputs and hides the error lines.
    void ClearInputs();

signals:
    // Back to the login form, with the account to fill in (may be empty).
    void signal_go_to_login_clicked(QString);
    void signal_show_user_agreement();

public slots:
    void Slot_user_agreement_confirmed();
};
