#pragma once

#include "usercenter/materials/FormUserUploadMatBase.h"

#include <QRect>

class FormUserUploadMat_V3_Input_Lengh_Width;
class FormUserUploadMat_V3_Pic_Lengh_Width;

// The popup "FormUserUploadMat" of the stage overlay: uploads a new material
// (a cropped texture picture and its fields) into one of the user's groups,
// or edits one of the user's own materials. Each showing starts from a reset
// through Slot_ReloadThisUI with one of three arguments: "" (an empty form),
// "/groupInfo/" + the open group's JSON (that group chosen) or "/modifyMode/"
// + a material card's JSON (the form filled from the material's detail; OK
// then updates it). The requests go through Voq_VR_DataDriver.
class FormUserUploadMat_V3 : public FormUserUploadMatBase
{
    Q_OBJECT

public:
    explicit FormUserUploadMat_V3(QWidget *parent);

    // Millimetres as the server keeps them: whole thousandths, as plain
    // digits ("12.5" -> "12500", "" -> "0").
    static QString ToThousandths(const QString &millimetres);

    FormUserUploadMat_V3_Pic_Lengh_Width *pictureSize() const { return m_pictureSize; }
    FormUserUploadMat_V3_Input_Lengh_Width *materialSize() const { return m_materialSize; }
    QWidget *pictureSizeHint() const { return m_pictureSizeHint; }
    QWidget *materialSizeHint() const { return m_materialSizeHint; }
    My_button *pictureSizeInfo() const { return m_pictureSizeInfo; }
    My_button *materialSizeInfo() const { return m_materialSizeInfo; }
    FormUserUploadMat_V3_ImageHandler *imageHandler() const { return m_imageHandler; }

public slots:
    void Slot_SelectImageChanged(QString path, QRect crop);
    void Slot_ShowPicSizeIsRelation();
    void Slot_HidePicSizeIsRelation();
    void Slot_ShowMatSizeIsRelation();
    void Slot_HideMatSizeIsRelation();

protected:
    QWidget *BuildFormRows() override;
    void BuildHints() override;
    FormUserUploadMat_V3_ImageHandler *NewImageHandler() override;
    void RaiseLooseParts() override;
    void ConnectOwnParts() override;
    void ResetSizes() override;
    void ParentCategoryChosen(const QString &text) override;
    void ShowSizes(const QMap<QString, QString> &detail) override;
    void FillSizes() override;

private:
    FormUserUploadMat_V3_Pic_Lengh_Width *m_pictureSize = nullptr;
    FormUserUploadMat_V3_Input_Lengh_Width *m_materialSize = nullptr;
    QWidget *m_pictureSizeHint = nullptr;
    QWidget *m_materialSizeHint = nullptr;
    My_button *m_pictureSizeInfo = nullptr;
    My_button *m_materialSizeInfo = nullptr;
};
