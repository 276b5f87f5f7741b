#pragma once

#include "shell/StagePlaceholderForm.h"

// The popup "FormUserUploadProjectScene" of the overlay. This least form only names itself; its
// contents come with its own work.
class FormUserUploadProjectScene : public StagePlaceholderForm
{
    Q_OBJECT

public:
    explicit FormUserUploadProjectScene(QWidget *parent) : StagePlaceholderForm("FormUserUploadProjectScene", "FormUserUploadProjectScene", parent) {}
};
