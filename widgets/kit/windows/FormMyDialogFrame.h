#pragma once

#include "widgets/kit/windows/FormMyDialogBase.h"

#include <QSize>
#include <QString>

class MyButtonAlphaBack;
class My_button;
class QWidget;

// The frame the two ready popup frames share (FormMyDialogTypeA and
// FormMyDialogTypeB differ only in the look below and in TypeB's onClose): a
// white form with a blue 30-pixel title band, a close button over its top
// right corner, a content area and a row with "取消" and "确定". OK goes to
// slot_btn_window_mbtn_ok_clicked(), close and cancel straight to
// signal_close_clicked().
class FormMyDialogFrame : public FormMyDialogBase
{
    Q_OBJECT

public:
    struct Look {
        QString okStyle;
        QString cancelStyle;
        QString textStyle;
        QSize buttonSize;
        int bottomSpace;     // minimum height of the row under the buttons
        int buttonGap;       // minimum width of the column between them
        int lastColumnStretch;
        int lastColumnMinWidth;
    };

    // Builds the frame on the form at its fixed width x height.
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
    // Key name "FormMyDialogBase" until the concrete form sets its own; the
    // frame is built here (a concrete form's setupUi does not run from this
    // constructor).
    FormMyDialogFrame(int width, int height, QWidget *host, const Look &look);

    QWidget *m_content = nullptr;
    My_button *m_close = nullptr;
    QWidget *m_title = nullptr;
    MyButtonAlphaBack *m_ok = nullptr;
    MyButtonAlphaBack *m_cancel = nullptr;
    int m_frameWidth = 0;
    int m_frameHeight = 0;

private:
    Look m_look;
};
