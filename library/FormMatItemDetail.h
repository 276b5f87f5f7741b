#pragma once

#include "shell/StagePlaceholderForm.h"

// The popup "FormMatItemDetail" of the overlay. This least form only names itself; its
// contents come with its own work.
class FormMatItemDetail : public StagePlaceholderForm
{
    Q_OBJECT

public:
    explicit FormMatItemDetail(QWidget *parent) : StagePlaceholderForm("FormMatItemDetail", "FormMatItemDetail", parent) {}
};
