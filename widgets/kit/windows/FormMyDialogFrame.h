#pragma once

#include <QSize>
#include <QString>

class FormMyDialogBase;
class MyButtonAlphaBack;
class My_button;
class QGridLayout;
class QWidget;

// The frame the two ready popup frames share (FormMyDialogTypeA and
// FormMyDialogTypeB differ only in the look below): a white form with a blue
// 30-pixel title band, a close button over its top right corner, a content
// area and a row with "取消" and "确定".
class FormMyDialogFrame
{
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
    struct Parts {
        QGridLayout *grid = nullptr;
        QWidget *content = nullptr;
        My_button *close = nullptr;
        QWidget *title = nullptr;
        MyButtonAlphaBack *ok = nullptr;
        MyButtonAlphaBack *cancel = nullptr;
    };

    // Builds the frame on the form at its fixed width x height and wires it:
    // OK to the form's slot_btn_window_mbtn_ok_clicked(), close and cancel
    // straight to its signal_close_clicked().
    static Parts Build(FormMyDialogBase *form, int width, int height, const Look &look);
};
