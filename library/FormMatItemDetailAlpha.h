#pragma once

#include "shell/StagePlaceholderForm.h"

// The popup "FormMatItemDetailAlpha" of the overlay. This least form only names itself; its
// contents come with its own work.
class FormMatItemDetailAlpha : public StagePlaceholderForm
{
    Q_OBJECT

public:
    explicit FormMatItemDetailAlpha(QWidget *parent) : StagePlaceholderForm("FormMatItemDetailAlpha", "FormMatItemDetailAlpha", parent) {}
};
