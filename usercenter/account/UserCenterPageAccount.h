#pragma once

#include <QString>
#include <QWidget>

class Clickable_QLabel;
class MyButtonAlphaBack;
class QGridLayout;
class QLabel;
class QLineEdit;
class UI_Updateable_Avatar;

// The account page of the user centre: avatar, nick, five bullets for the
// password, the mobile number, the points balance and the buttons that open
// the account forms, the top-up form and its trading record, and log out. It
// keeps no account data: what it shows comes by the hub's reloads under its
// key name, and each change goes through a popup form the hub shows.
class UserCenterPageAccount : public QWidget
{
    Q_OBJECT

public:
    explicit UserCenterPageAccount(QWidget *parent);

    // Queues the balance query (data task 803) on the data-driver queue.
    void RequestBonusPointRefresh();
    void SetNick(QString nick);
    void SetMobile(QString mobile);

    UI_Updateable_Avatar *avatar() const { return m_avatar; }
    QLabel *nickLabel() const { return m_nick; }
    QLineEdit *passwordField() const { return m_password; }
    QLabel *mobileLabel() const { return m_mobile; }
    Clickable_QLabel *balanceLabel() const { return m_balance; }
    MyButtonAlphaBack *nickButton() const { return m_nickButton; }
    MyButtonAlphaBack *passwordButton() const { return m_passwordButton; }
    MyButtonAlphaBack *mobileButton() const { return m_mobileButton; }
    MyButtonAlphaBack *chargeButton() const { return m_charge; }
    MyButtonAlphaBack *tradeLogButton() const { return m_tradeLog; }
    MyButtonAlphaBack *logoutButton() const { return m_logout; }

public slots:
    void Slot_ReloadUI(QString key, QString value);
    void slot_btn_modify_clicked(int id);
    void slot_btn_logout_clicked();
    void slot_avatar_modify_clicked();
    void slot_ql_bonus_point_clicked();
    void slot_btn_charge_clicked();
    void slot_btn_trade_log_clicked();

private:
    void BuildGrid();
    void ReloadAll(const QString &json);

    QString m_keyName;
    QGridLayout *m_grid = nullptr;
    UI_Updateable_Avatar *m_avatar = nullptr;
    QLabel *m_nick = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_mobile = nullptr;
    Clickable_QLabel *m_balance = nullptr;
    MyButtonAlphaBack *m_nickButton = nullptr;
    MyButtonAlphaBack *m_passwordButton = nullptr;
    MyButtonAlphaBack *m_mobileButton = nullptr;
    MyButtonAlphaBack *m_charge = nullptr;
    MyButtonAlphaBack *m_tradeLog = nullptr;
    MyButtonAlphaBack *m_logout = nullptr;
};
