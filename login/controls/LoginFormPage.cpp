#include "login/controls/LoginFormPage.h"

#include "data/session/Login2_DataDriver.h"
#include "login/LoginErrorInfo.h"
#include "login/controls/LoginFormParts.h"

#include <QGridLayout>

using namespace LoginFormParts;

LoginFormPage::LoginFormPage(QWidget *parent, int errorLines) : QWidget(parent)
{
    m_grid = PageGrid(this);
    for (int i = 0; i < errorLines; ++i)
        m_errors << HiddenErrorLine(this);
    connect(Login2_DataDriver::instance(), &Login2_DataDriver::signal_send_result, this,
            &LoginFormPage::Slot_RecvResult);
}

void LoginFormPage::Slot_btn_login_now_clicked()
{
    emit signal_go_to_login_clicked(QString());
}

void LoginFormPage::ShowError(int which, const QString &text)
{
    ShowErrorLine(m_errors.at(which), text);
}

void LoginFormPage::HideError(int which)
{
    m_errors.at(which)->hide();
}

void LoginFormPage::HideErrorLines()
{
    for (LoginErrorInfo *line : qAsConst(m_errors))
        line->hide();
}

void LoginFormPage::FinishRequest(const QString &reply, const QString &mobile, int line,
                                  const std::function<QString(const QString &)> &shown)
{
    bool success = false;
    QString errMsg;
    if (!ReadReply(reply, &success, &errMsg))
        return;
    if (success) {
        emit signal_go_to_login_clicked(mobile);
        return;
    }
    ShowError(line, shown(errMsg));
}
