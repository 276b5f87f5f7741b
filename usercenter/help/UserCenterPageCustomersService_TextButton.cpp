/*
 * Draws a label as an underlined link whose colour follows the pointer. The plain text is kept in
 * m_plain, and ShowIn rebuilds the markup from it for each colour change.
 */
#include "usercenter/help/UserCenterPageCustomersService_TextButton.h"

UserCenterPageCustomersService_TextButton::UserCenterPageCustomersService_TextButton(QWidget *parent)
    : C_TextButton_A(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void UserCenterPageCustomersService_TextButton::ShowIn(const char *colour)
{
    setTextFormat(Qt::RichText);  // our look around the escaped text
    // Calls QLabel directly: the class's own setText calls ShowIn and would recurse without end.
    // Both values are filled in one pass, so a "%1" inside the text stays as it is.
    QLabel::setText(QStringLiteral("<u><font color='%1' style=' font-size:14px; '>%2</font></u>")
                        .arg(QLatin1String(colour), m_plain.toHtmlEscaped()));
}

void UserCenterPageCustomersService_TextButton::setText(const QString &text)
{
    m_plain = text;
    C_TextButton_A::setText(text);
    ShowIn("#7d7d7d");
}

void UserCenterPageCustomersService_TextButton::enterEvent(QEvent *event)
{
    // The base class goes first so that our markup is the last one set.
    C_TextButton_A::enterEvent(event);
    ShowIn("#14acd5");
}

void UserCenterPageCustomersService_TextButton::leaveEvent(QEvent *event)
{
    C_TextButton_A::leaveEvent(event);
    ShowIn("#7d7d7d");
}
