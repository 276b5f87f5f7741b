#pragma once

#include "widgets/kit/windows/FormMyDialogFrame.h"

// The smaller ready popup frame of the account forms: 78 x 31 buttons 14
// pixels apart, the OK button's right edge 85 pixels from the form's right
// edge; the content area is width x (height - 104). Besides the frame's hooks
// it offers onClose, which runs after the close signal when (and only when)
// slot_btn_window_close_clicked is invoked: the close and cancel buttons go
// straight to the signal.
class FormMyDialogTypeB : public FormMyDialogFrame
{
    Q_OBJECT

public:
    FormMyDialogTypeB(int width, int height, QWidget *host);

    // Nothing; a concrete form may clear itself here.
    virtual void onClose();

public slots:
    // signal_close_clicked(), then onClose().
    void slot_btn_window_close_clicked() override;
};
