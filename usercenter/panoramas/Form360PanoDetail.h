#pragma once

#include "shell/StagePlaceholderForm.h"

// The popup "Form360PanoDetail" of the overlay. This least form only names itself; its
// contents come with its own work.
class Form360PanoDetail : public StagePlaceholderForm
{
    Q_OBJECT

public:
    explicit Form360PanoDetail(QWidget *parent) : StagePlaceholderForm("Form360PanoDetail", "Form360PanoDetail", parent) {}
};
