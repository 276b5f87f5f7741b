#pragma once

#include "shell/StagePlaceholderForm.h"

// The popup "FormMatAddCollection" of the overlay. This least form only names itself; its
// contents come with its own work.
class FormMatAddCollection : public StagePlaceholderForm
{
    Q_OBJECT

public:
    explicit FormMatAddCollection(QWidget *parent) : StagePlaceholderForm("FormMatAddCollection", "FormMatAddCollection", parent) {}
};
