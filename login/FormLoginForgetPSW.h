#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class MyButtonAlphaBack;
class My_button;
class My_button_Style_B;
class QGridLayout;
class QLabel;
class QLineEdit;

// A three-step forgot-password dialog over a dark veil: the mobile number and
// an SMS code (checked by the server before the next step), the new password
// twice, then the confirmation. Input errors are told in warning boxes. No
// window opens it; the login window's recovery page is the users' road.
class FormLoginForgetPSW : public QWidget
{
    Q_OBJECT

public:
    enum { StepMobile = 0, StepNewPassword = 1, StepDone = 2 };

    explicit FormLoginForgetPSW(QWidget *parent);

    // 0 mobile and code, 1 new password, 2 done; other values change nothing.
    void SetStep(int step);
    int Step() const { return m_step; }
    // Empties the four inputs and goes back to step 0.
    void ClearInputs();
    // The mobile number kept once a code was requested or verified.
    QString KeptMobile() const { return m_values.value("mobile"); }

    QLineEdit *mobileEdit() const { return m_mobile; }
    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *passwordEdit() const { return m_password; }
    QLineEdit *confirmEdit() const { return m_confirm; }
    MyButtonAlphaBack *getCodeButton() const { return m_getCode; }
    MyButtonAlphaBack *nextButton1() const { return m_next1; }
    MyButtonAlphaBack *nextButton2() const { return m_next2; }
    MyButtonAlphaBack *backToLoginButton() const { return m_backToLogin; }
    My_button *closeButton() const { return m_close; }
    My_button_Style_B *stepImage(int i) const { return m_stepImages[i]; }
    QWidget *page(int step) const { return m_pages[step]; }

signals:
    void signal_close_clicked();

public slots:
    void Slot_ReloadThisUI(QString key_name, QString str_json);
    void slot_btn_window_close_clicked();
    void slot_btn_get_identify_code_clicked();
    void slot_btn_page_1_clicked();
    void slot_btn_page_2_clicked();

private:
    void BuildPanel();
    void BuildPage1();
    void BuildPage2();
    void BuildPage3();

    QGridLayout *m_outerGrid = nullptr;
    QGridLayout *m_panelGrid = nullptr;
    QWidget *m_panel = nullptr;
    My_button *m_close = nullptr;
    My_button_Style_B *m_stepImages[3] = {};
    QWidget *m_pages[3] = {};
    QLineEdit *m_mobile = nullptr;
    QLineEdit *m_code = nullptr;
    MyButtonAlphaBack *m_getCode = nullptr;
    MyButtonAlphaBack *m_next1 = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_confirm = nullptr;
    MyButtonAlphaBack *m_next2 = nullptr;
    MyButtonAlphaBack *m_backToLogin = nullptr;
    QLabel *m_doneText = nullptr;
    QWidget *m_doneIcon = nullptr;
    int m_panelWidth = 850;
    int m_panelHeight = 506;
    QMap<QString, QString> m_values;
    int m_step = StepMobile;
};
