#pragma once

#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>

class LoginErrorInfo;
class QGridLayout;

// What the registration and recovery pages share around their own inputs:
// the page and its grid (LoginFormParts::PageGrid), the red error lines under
// the fields, the account service's results (both pages hear them all, each
// takes its own) and the way back to the login page.
class LoginFormPage : public QWidget
{
    Q_OBJECT

public:
    // errorLines: how many lines, hidden, by the page's own numbering.
    LoginFormPage(QWidget *parent, int errorLines);

    LoginErrorInfo *errorLine(int which) const { return m_errors.at(which); }

signals:
    // Back to the login page; the mobile number after a success, empty from
    // the page's link back.
    void signal_go_to_login_clicked(QString);

public slots:
    void Slot_btn_login_now_clicked();
    virtual void Slot_RecvResult(QString requester, QString requestType, QString reply) = 0;

protected:
    void ShowError(int which, const QString &text);
    void HideError(int which);
    void HideErrorLines();
    // The reply to the page's request: on success back to the login page with
    // the mobile number; else the server's message, as shown() makes it, on
    // the line. A reply that is no JSON object changes nothing.
    void FinishRequest(const QString &reply, const QString &mobile, int line,
                       const std::function<QString(const QString &)> &shown);

    QGridLayout *m_grid = nullptr;

private:
    QVector<LoginErrorInfo *> m_errors;
};
