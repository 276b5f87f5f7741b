#pragma once

#include "widgets/kit/labels/C_TextButton.h"

// A text link without the hover underline; clicks as C_TextButton.
class C_TextButton_A : public C_TextButton
{
    Q_OBJECT

public:
    explicit C_TextButton_A(QWidget *parent);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
