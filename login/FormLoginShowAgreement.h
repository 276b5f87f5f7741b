#pragma once

#include <QString>
#include <QWidget>

class My_button;
class QGridLayout;
class QLabel;
class WebView;

// The user-agreement viewer that the login window lays over its body: the
// local page "etc/agreement.html" of the program folder, reloaded at every
// showing, with an agree button for the registration page.
class FormLoginShowAgreement : public QWidget
{
    Q_OBJECT

public:
    explicit FormLoginShowAgreement(QWidget *parent);

    // Loads "<program folder>etc/agreement.html" into the page.
    void LoadAgreement();
    static QString AgreementPath();

    WebView *page() const { return m_page; }
    My_button *agreeButton() const { return m_agree; }
    My_button *closeButton() const { return m_close; }

signals:
    void signal_close_clicked();
    void signal_user_agreement_confirmed();

public slots:
    void Slot_ReloadThisUI(QString key_name, QString str_json);
    void slot_btn_window_close_clicked();
    void slot_btn_agree_clicked();

private:
    int m_panelWidth = 800;
    int m_panelHeight = 600;
    QGridLayout *m_outerGrid = nullptr;
    QGridLayout *m_innerGrid = nullptr;
    QWidget *m_panel = nullptr;
    QWidget *m_titleStrip = nullptr;
    QLabel *m_title = nullptr;
    WebView *m_page = nullptr;
    My_button *m_agree = nullptr;
    My_button *m_close = nullptr;
};
