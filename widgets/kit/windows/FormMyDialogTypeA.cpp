#include "widgets/kit/windows/FormMyDialogTypeA.h"

FormMyDialogTypeA::FormMyDialogTypeA(int width, int height, QWidget *host)
    : FormMyDialogFrame(
          width, height, host,
          {".MyButtonAlphaBack{background: rgb(20,172,213);border:0px solid rgb(150,149,146);border-radius: 4px;}",
           ".MyButtonAlphaBack{background: rgb(221,221,221);border:0px solid rgb(150,149,146);border-radius: 4px;}",
           "color: rgb(255,255,255);font:18px;", QSize(140, 40), /*bottomSpace*/ 22, /*buttonGap*/ 22,
           /*lastColumnStretch*/ 1, /*lastColumnMinWidth*/ 0})
{
}

#include "moc_FormMyDialogTypeA.cpp"
