#pragma once

#include <QString>
#include <QWidget>

class MyButtonAlphaBack;
class My_button;
class QGridLayout;
class QLabel;

// The popup that tells the user the account was logged in on another
// computer (key "FormUserKickedLogout" of the popup overlay). "重新登录"
// brings the login window back; "关闭" and the small close button end the
// scene player and the program.
class FormUserKickedLogout : public QWidget
{
    Q_OBJECT

public:
    explicit FormUserKickedLogout(QWidget *parent);

    QString keyName() const { return m_keyName; }
    MyButtonAlphaBack *reloginButton() const { return m_relogin; }
    MyButtonAlphaBack *closeTextButton() const { return m_closeText; }
    My_button *windowCloseButton() const { return m_windowClose; }

signals:
    void signal_close_clicked();

public slots:
    // Acts only on its own key, and then has nothing to refresh.
    void Slot_ReloadThisUI(QString key_name, QString str_json);
    void slot_btn_window_close_clicked();
    void slot_btn_window_mbtn_ok_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_keyName = "FormUserKickedLogout";
    int m_width = 400;
    int m_height = 168;
    QGridLayout *m_grid = nullptr;
    QWidget *m_title = nullptr;
    QLabel *m_message = nullptr;
    MyButtonAlphaBack *m_relogin = nullptr;
    MyButtonAlphaBack *m_closeText = nullptr;
    My_button *m_windowClose = nullptr;
};
