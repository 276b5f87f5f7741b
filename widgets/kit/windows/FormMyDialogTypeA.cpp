#include "widgets/kit/windows/FormMyDialogTypeA.h"

namespace {

FormMyDialogFrame::Look TypeALook()
{
    FormMyDialogFrame::Look look;
    look.okStyle = ".MyButtonAlphaBack{background: rgb(20,172,213);border:0px solid rgb(150,149,146);border-radius: 4px;}";
    look.cancelStyle =
        ".MyButtonAlphaBack{background: rgb(221,221,221);border:0px solid rgb(150,149,146);border-radius: 4px;}";
    look.textStyle = "color: rgb(255,255,255);font:18px;";
    look.buttonSize = QSize(140, 40);
    look.bottomSpace = 22;
    look.buttonGap = 22;
    look.lastColumnStretch = 1;
    look.lastColumnMinWidth = 0;
    return look;
}

} // namespace

FormMyDialogTypeA::FormMyDialogTypeA(int width, int height, QWidget *host)
    : FormMyDialogFrame(width, height, host, TypeALook())
{
}

#include "moc_FormMyDialogTypeA.cpp"
