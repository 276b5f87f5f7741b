#pragma once

#include <QString>
#include <QWidget>

class FormMyDialog_LineEdit;
class LoginErrorInfo;
class MyButtonAlphaBack;
class My_button;
class QLabel;

// The one-field popup of the stage overlay: a coloured strip, a title, one
// name field, an error line under it, "确定" and "取消", and the corner
// close button. Close and cancel ask the overlay to close; an edit hides the
// error line. Each form says what its title and field ask for and what
// "确定" does with the name.
class FormUserNameFieldBase : public QWidget
{
    Q_OBJECT

public:
    QLabel *titleLabel() const { return m_title; }
    FormMyDialog_LineEdit *nameField() const { return m_name; }
    LoginErrorInfo *errorLine() const { return m_error; }
    My_button *closeButton() const { return m_close; }
    MyButtonAlphaBack *okButton() const { return m_ok; }
    MyButtonAlphaBack *cancelButton() const { return m_cancel; }

signals:
    // Close, cancel or an accepted name: the overlay closes the popup.
    void signal_close_clicked();

public slots:
    void slot_btn_window_close_clicked();
    virtual void slot_btn_window_mbtn_ok_clicked() = 0;
    // An edit hides the error line.
    void slot_qle_group_name_edited(QString text);

protected:
    // keyName is the popup's key in the overlay; okAlignment places "确定"
    // in the button row.
    FormUserNameFieldBase(QWidget *parent, const QString &keyName, Qt::Alignment okAlignment);

    QString m_keyName;
    QLabel *m_title = nullptr;
    FormMyDialog_LineEdit *m_name = nullptr;
    LoginErrorInfo *m_error = nullptr;

private:
    My_button *m_close = nullptr;
    MyButtonAlphaBack *m_ok = nullptr;
    MyButtonAlphaBack *m_cancel = nullptr;
};
