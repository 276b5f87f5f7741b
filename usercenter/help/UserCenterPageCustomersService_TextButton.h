#pragma once

#include "widgets/kit/labels/C_TextButton_A.h"

// A link of the help page: grey and underlined, blue while the pointer is on it.
class UserCenterPageCustomersService_TextButton : public C_TextButton_A
{
    Q_OBJECT

public:
    explicit UserCenterPageCustomersService_TextButton(QWidget *parent);

    void setText(const QString &text) override;

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void ShowIn(const char *colour);

    QString m_plain;
};
