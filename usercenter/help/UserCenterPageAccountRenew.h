#pragma once

#include <QWidget>

class Clickable_QLabel;
class MyButtonAlphaBack;
class QLabel;

// A contact page for renewing an account: hotline, hours, the help manual
// and the QQ contact. Carried with the help centre; nothing opens it today.
class UserCenterPageAccountRenew : public QWidget
{
    Q_OBJECT

public:
    explicit UserCenterPageAccountRenew(QWidget *parent);

    QLabel *hotlineLabel() const { return m_hotline; }
    Clickable_QLabel *helpLabel() const { return m_helpLink; }
    MyButtonAlphaBack *qqButton() const { return m_qq; }

public slots:
    void Slot_BtnQQServiceClicked();
    void Slot_HelpManual_Clicked();

private:
    QLabel *m_hotline = nullptr;
    Clickable_QLabel *m_helpLink = nullptr;
    MyButtonAlphaBack *m_qq = nullptr;
};
