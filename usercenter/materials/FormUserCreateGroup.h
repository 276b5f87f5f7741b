#pragma once

#include <QString>
#include <QWidget>

class FormMyDialog_LineEdit;
class LoginErrorInfo;
class MyButtonAlphaBack;
class My_button;
class QGridLayout;
class QLabel;

// The popup "FormUserCreateGroup" of the stage overlay: one name field that
// creates a material group (arguments ""), renames one ("modify/<group id>")
// or renames a material ("EditMat/<group id>/<material id>"). A refused name
// stays in the form with the reason in the error line; an accepted one
// closes the overlay and goes to Voq_VR_DataDriver.
class FormUserCreateGroup : public QWidget
{
    Q_OBJECT

public:
    explicit FormUserCreateGroup(QWidget *parent);

    // False after writing the reason into the error line.
    bool CheckGroupName(const QString &name);
    bool CheckMatName(const QString &name);

    QString modeArguments() const { return m_arguments; }
    QLabel *titleLabel() const { return m_title; }
    FormMyDialog_LineEdit *nameField() const { return m_name; }
    LoginErrorInfo *errorLine() const { return m_error; }
    MyButtonAlphaBack *okButton() const { return m_ok; }
    MyButtonAlphaBack *cancelButton() const { return m_cancel; }
    My_button *closeButton() const { return m_close; }

signals:
    void signal_close_clicked();

public slots:
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json);
    void slot_btn_window_close_clicked();
    void slot_btn_window_mbtn_ok_clicked();
    void slot_qle_group_name_edited(QString text);

private:
    bool IsGroupMode() const;

    QGridLayout *m_grid = nullptr;
    My_button *m_close = nullptr;
    QWidget *m_titleBar = nullptr;
    QLabel *m_title = nullptr;
    FormMyDialog_LineEdit *m_name = nullptr;
    LoginErrorInfo *m_error = nullptr;
    MyButtonAlphaBack *m_ok = nullptr;
    MyButtonAlphaBack *m_cancel = nullptr;
    int m_width = 400;
    int m_height = 240;
    QString m_arguments;
    QString m_keyName;
};
