#pragma once

#include <QWidget>

// The password-recovery page of the login window. This first form is an
// empty page with the signal the login window wires; the recovery steps come
// with the page's own work.
class LoginFindPsw : public QWidget
{
    Q_OBJECT

public:
    explicit LoginFindPsw(QWidget *parent);

    // Empties the inputs and hides the error lines.
    void ClearInputs();

signals:
    // Back to the login form, with the account to fill in (may be empty).
    void signal_go_to_login_clicked(QString);
};
