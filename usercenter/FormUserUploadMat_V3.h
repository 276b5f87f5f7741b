#pragma once

#include "shell/StagePlaceholderForm.h"

// The popup "FormUserUploadMat" of the overlay. This least form only names itself; its
// contents come with its own work.
class FormUserUploadMat_V3 : public StagePlaceholderForm
{
    Q_OBJECT

public:
    explicit FormUserUploadMat_V3(QWidget *parent) : StagePlaceholderForm("FormUserUploadMat", "FormUserUploadMat_V3", parent) {}
};
