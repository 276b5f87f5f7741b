#pragma once

#include "widgets/kit/windows/FormMyDialogFrame.h"

// The larger ready popup frame: 140 x 40 buttons, 22 pixels apart and centred
// under the content; the content area is width x (height - 92). A concrete form
// calls this constructor with its size, then sets its key name and lays out
// its own controls on contentWidget().
class FormMyDialogTypeA : public FormMyDialogFrame
{
    Q_OBJECT

public:
    FormMyDialogTypeA(int width, int height, QWidget *host);
};
