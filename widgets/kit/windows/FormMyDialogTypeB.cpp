#include "widgets/kit/windows/FormMyDialogTypeB.h"

namespace {

FormMyDialogFrame::Look TypeBLook()
{
    FormMyDialogFrame::Look look;
    look.okStyle = ".MyButtonAlphaBack{background: rgb(20,172,213);border:0px solid rgb(150,149,146);border-radius: 2px;}";
    look.cancelStyle =
        ".MyButtonAlphaBack{background: rgb(204,204,204);border:0px solid rgb(150,149,146);border-radius: 2px;}";
    look.textStyle = "color: rgb(255,255,255);font:16px;";
    look.buttonSize = QSize(78, 31);
    look.bottomSpace = 34;
    look.buttonGap = 14;
    look.lastColumnStretch = 0;
    look.lastColumnMinWidth = 163;
    return look;
}

} // namespace

FormMyDialogTypeB::FormMyDialogTypeB(int width, int height, QWidget *host)
    : FormMyDialogFrame(width, height, host, TypeBLook())
{
}

void FormMyDialogTypeB::onClose() {}

void FormMyDialogTypeB::slot_btn_window_close_clicked()
{
    FormMyDialogFrame::slot_btn_window_close_clicked();
    onClose();
}

#include "moc_FormMyDialogTypeB.cpp"
