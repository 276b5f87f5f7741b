#pragma once

#include "shell/StagePlaceholderForm.h"

// The popup "FormUserShare" of the overlay. This least form only names itself; its
// contents come with its own work.
class FormUserShare : public StagePlaceholderForm
{
    Q_OBJECT

public:
    explicit FormUserShare(QWidget *parent) : StagePlaceholderForm("FormUserShare", "FormUserShare", parent) {}
};
