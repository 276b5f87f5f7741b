#pragma once

#include "usercenter/materials/FormUserUploadMatBase.h"

class FormUserUploadMat_ImageHandler;
class FormUserUploadMat_Input_Lengh_Width;

// The earlier material upload form (key "FormUserUploadMat", 850 x 594): the
// fields of the current form with one size row, length x width in whole
// millimetres, sent as the material's length and width; the picture is
// chosen with "浏览" and framed by the same chooser, and fills no size.
// Arguments, choice lists, checks and requests are those of the current form.
class FormUserUploadMat : public FormUserUploadMatBase
{
    Q_OBJECT

public:
    explicit FormUserUploadMat(QWidget *parent);

    QGridLayout *formGrid() const { return m_formGrid; }
    FormUserUploadMat_Input_Lengh_Width *materialSize() const { return m_materialSize; }
    FormUserUploadMat_ImageHandler *imageHandler() const;

public slots:
    void Slot_SelectImageChanged(QString path);

protected:
    QWidget *BuildFormRows() override;
    FormUserUploadMat_V3_ImageHandler *NewImageHandler() override;
    void ConnectOwnParts() override;
    void ResetSizes() override;
    void ShowSizes(const QMap<QString, QString> &detail) override;
    void FillSizes() override;

private:
    FormUserUploadMat_Input_Lengh_Width *m_materialSize = nullptr;
};
