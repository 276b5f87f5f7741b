#pragma once

#include "widgets/kit/edits/MyQLineEdit_B.h"

// MyQLineEdit_B with an icon inside the field (the login and registration
// inputs).
class MyQLineEdit_C : public MyQLineEdit_B
{
    Q_OBJECT

public:
    explicit MyQLineEdit_C(QWidget *parent);

    void setIcon(const QString &path, const QRect &geometry);
    QWidget *iconWidget() const { return m_icon; }

private:
    QWidget *m_icon = nullptr;
};
