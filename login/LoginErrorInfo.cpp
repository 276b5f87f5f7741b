#include "login/LoginErrorInfo.h"

#include "app/helpers/ThisWidgetCommon.h"

LoginErrorInfo::LoginErrorInfo(QWidget *parent) : QLabel(parent), m_icon(new QWidget(this))
{
    ThisWidgetCommon::SetBackgroundPixmap(m_icon, ":images/voqvr/login/v1/ic_error.png", 0, true);
    m_icon->move(0, 0);
    setIndent(20);
    setStyleSheet("color:rgb(188,33,33);font:12px;");
    hide();
}

void LoginErrorInfo::SetErrorText(const QString &text)
{
    setTextFormat(Qt::RichText);
    setText(text);
    setVisible(!text.isEmpty());
}

void LoginErrorInfo::ShowError(const QString &text)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setVisible(!text.isEmpty());
}
