#pragma once

#include "widgets/kit/windows/FormMyDialogBase.h"

class MyButtonAlphaBack;
class My_button;

// The smaller ready popup frame of the account forms: 78 x 31 buttons 14
// pixels apart, the OK button's right edge 85 pixels from the form's right
// edge; the content area is width x (height - 104). Besides the frame's hooks
// it offers onClose, which runs after the close signal when (and only when)
// slot_btn_window_close_clicked is invoked: the close and cancel buttons go
// straight to the signal.
class FormMyDialogTypeB : public FormMyDialogBase
{
    Q_OBJECT

public:
    FormMyDialogTypeB(int width, int height, QWidget *host);

    void setupUi() override;
    void reloadUi() override;
    void onOkClicked() override;
    // Nothing; a concrete form may clear itself here.
    virtual void onClose();

    QWidget *contentWidget() const { return m_content; }
    My_button *closeButton() const { return m_close; }
    QWidget *titleBand() const { return m_title; }
    MyButtonAlphaBack *okButton() const { return m_ok; }
    MyButtonAlphaBack *cancelButton() const { return m_cancel; }

public slots:
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json) override;
    // signal_close_clicked(), then onClose().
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
