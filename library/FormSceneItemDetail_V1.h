#pragma once

#include "shell/StagePlaceholderForm.h"

// The popup "FormSceneItemDetail" of the overlay. This least form only names itself; its
// contents come with its own work.
class FormSceneItemDetail_V1 : public StagePlaceholderForm
{
    Q_OBJECT

public:
    explicit FormSceneItemDetail_V1(QWidget *parent) : StagePlaceholderForm("FormSceneItemDetail", "FormSceneItemDetail_V1", parent) {}
};
