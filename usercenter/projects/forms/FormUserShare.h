#pragma once

#include <QString>
#include <QWidget>

class FormMyDialog_LineEdit;
class LoginErrorInfo;
class MyButtonAlphaBack;
class My_button;
class QGridLayout;
class QLabel;

// The popup "FormUserShare" of the stage overlay: shares the chosen plans
// (the popup argument, ids joined by ",") with another account named in its
// one field. A blank name stays in the form with a notice; any other name
// closes the form and goes to Voq_VR_DataDriver::ApiAddRoomShare.
class FormUserShare : public QWidget
{
    Q_OBJECT

public:
    explicit FormUserShare(QWidget *parent);

    // Clears the name and hides the error line.
    void Reset();

    QString shareIds() const { return share_ids; }
    QLabel *titleLabel() const { return label_title; }
    FormMyDialog_LineEdit *nameField() const { return edit_user_name; }
    LoginErrorInfo *errorLine() const { return label_error; }
    MyButtonAlphaBack *okButton() const { return btn_ok; }
    MyButtonAlphaBack *cancelButton() const { return btn_cancel; }
    My_button *closeButton() const { return btn_close; }

signals:
    void signal_close_clicked();

public slots:
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json);
    void slot_btn_window_close_clicked();
    void slot_btn_window_mbtn_ok_clicked();
    void slot_qle_group_name_edited(QString text);

private:
    void setupUi();

    QGridLayout *layout = nullptr;
    My_button *btn_close = nullptr;
    QWidget *title_strip = nullptr;
    QLabel *label_title = nullptr;
    FormMyDialog_LineEdit *edit_user_name = nullptr;
    LoginErrorInfo *label_error = nullptr;
    MyButtonAlphaBack *btn_ok = nullptr;
    MyButtonAlphaBack *btn_cancel = nullptr;
    int form_width = 400;
    int form_height = 240;
    QString share_ids;
    QString key_name;
};
