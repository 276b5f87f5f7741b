/*
 * Passes on the base chooser's picture signal under the same name with the crop rectangle dropped,
 * leaving just the path.
 */
#include "usercenter/materials/FormUserUploadMat_ImageHandler.h"

FormUserUploadMat_ImageHandler::FormUserUploadMat_ImageHandler(QWidget *parent)
    : FormUserUploadMat_V3_ImageHandler(parent)
{
    connect(this, QOverload<QString, QRect>::of(&FormUserUploadMat_V3_ImageHandler::Signal_SelectImageChanged), this,
            [this](QString path, QRect) { emit Signal_SelectImageChanged(path); });
}
