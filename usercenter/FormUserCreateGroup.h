#pragma once

#include "shell/StagePlaceholderForm.h"

// The popup "FormUserCreateGroup" of the overlay. This least form only names itself; its
// contents come with its own work.
class FormUserCreateGroup : public StagePlaceholderForm
{
    Q_OBJECT

public:
    explicit FormUserCreateGroup(QWidget *parent) : StagePlaceholderForm("FormUserCreateGroup", "FormUserCreateGroup", parent) {}
};
