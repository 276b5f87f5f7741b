#pragma once

#include "widgets/kit/windows/FormMyDialogBase.h"

class MyButtonAlphaBack;
class My_button;

// The larger ready popup frame: 140 x 40 buttons, 22 pixels apart and centred
// under the content; the content area is width x (height - 92). A concrete form
// calls this constructor with its size, then sets its key name and lays out
// its own controls on contentWidget().
class FormMyDialogTypeA : public FormMyDialogBase
{
    Q_OBJECT

public:
    // Key name "FormMyDialogBase" until the concrete form sets its own; the
    // frame is built here (a concrete form's setupUi does not run from this
    // constructor).
    FormMyDialogTypeA(int width, int height, QWidget *host);

    void setupUi() override;
    // Nothing: concrete forms refill themselves here.
    void reloadUi() override;
    // Nothing: concrete forms validate, submit and decide whether to close.
    void onOkClicked() override;

    QWidget *contentWidget() const { return m_content; }
    My_button *closeButton() const { return m_close; }
    QWidget *titleBand() const { return m_title; }
    MyButtonAlphaBack *okButton() const { return m_ok; }
    MyButtonAlphaBack *cancelButton() const { return m_cancel; }

public slots:
    // reloadUi when the key is the form's own; the text is not read here.
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json) override;
    void slot_btn_window_close_clicked() override;
    void slot_btn_window_mbtn_ok_clicked() override;

protected:
    QWidget *m_content = nullptr;
    My_button *m_close = nullptr;
    QWidget *m_title = nullptr;
    MyButtonAlphaBack *m_ok = nullptr;
    MyButtonAlphaBack *m_cancel = nullptr;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
};
