#include "widgets/kit/windows/FormMyDialogTypeB.h"

FormMyDialogTypeB::FormMyDialogTypeB(int width, int height, QWidget *host)
    : FormMyDialogFrame(
          width, height, host,
          {".MyButtonAlphaBack{background: rgb(20,172,213);border:0px solid rgb(150,149,146);border-radius: 2px;}",
           ".MyButtonAlphaBack{background: rgb(204,204,204);border:0px solid rgb(150,149,146);border-radius: 2px;}",
           "color: rgb(255,255,255);font:16px;", QSize(78, 31), /*bottomSpace*/ 34, /*buttonGap*/ 14,
           /*lastColumnStretch*/ 0, /*lastColumnMinWidth*/ 163})
{
}

void FormMyDialogTypeB::onClose() {}

void FormMyDialogTypeB::slot_btn_window_close_clicked()
{
    FormMyDialogFrame::slot_btn_window_close_clicked();
    onClose();
}

#include "moc_FormMyDialogTypeB.cpp"
