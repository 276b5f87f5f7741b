#pragma once

#include "usercenter/materials/FormUserUploadMat_V3_ImageHandler.h"

// The picture chooser of the earlier material upload form: the chooser of
// the current form, reporting only the crop file's path.
class FormUserUploadMat_ImageHandler : public FormUserUploadMat_V3_ImageHandler
{
    Q_OBJECT

public:
    explicit FormUserUploadMat_ImageHandler(QWidget *parent);

signals:
    void Signal_SelectImageChanged(QString path);
};
