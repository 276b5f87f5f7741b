#pragma once

#include "data/net/StringMap.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class FormMyDialog_ComboBox_B;
class FormMyDialog_LineEdit_C;
class FormUserUploadMat_ImageHandler;
class FormUserUploadMat_Input_Lengh_Width;
class MenuItemDataModel;
class MyButtonAlphaBack;
class My_button;
class QGridLayout;
class QLabel;
class QPushButton;

// The earlier material upload form (key "FormUserUploadMat", 850 x 594): the
// fields of the current form with one size row, length x width in whole
// millimetres, sent as the material's length and width; the picture is
// chosen with "浏览" and framed by the same chooser, and fills no size.
// Arguments, choice lists, checks and requests are those of the current form.
class FormUserUploadMat : public QWidget
{
    Q_OBJECT

public:
    explicit FormUserUploadMat(QWidget *parent);

    StringMap requestMap() const { return m_request; }
    bool isEditMode() const { return m_editMode; }
    int materialId() const { return m_materialId; }

    QLabel *pictureBox() const { return m_pictureBox; }
    QGridLayout *formGrid() const { return m_formGrid; }
    FormMyDialog_ComboBox_B *groupList() const { return m_groups; }
    FormMyDialog_LineEdit_C *picturePathField() const { return m_picturePath; }
    QPushButton *choosePictureButton() const { return m_choosePicture; }
    FormMyDialog_LineEdit_C *nameField() const { return m_name; }
    FormMyDialog_LineEdit_C *numberField() const { return m_number; }
    FormMyDialog_ComboBox_B *styleList() const { return m_styles; }
    FormMyDialog_ComboBox_B *subCategoryList() const { return m_subCategories; }
    FormMyDialog_ComboBox_B *parentCategoryList() const { return m_parentCategories; }
    FormMyDialog_LineEdit_C *priceField() const { return m_price; }
    FormMyDialog_LineEdit_C *brandField() const { return m_brand; }
    FormMyDialog_LineEdit_C *linkField() const { return m_link; }
    FormUserUploadMat_Input_Lengh_Width *materialSize() const { return m_materialSize; }
    MyButtonAlphaBack *okButton() const { return m_ok; }
    MyButtonAlphaBack *cancelButton() const { return m_cancel; }
    My_button *closeButton() const { return m_close; }
    FormUserUploadMat_ImageHandler *imageHandler() const { return m_imageHandler; }

signals:
    void signal_close_clicked();

public slots:
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json);
    void slot_btn_window_close_clicked();
    void slot_btn_window_mbtn_ok_clicked();
    void slot_qpb_choose_model_path_clicked();
    void slot_qpb_choose_ctg_parent_type_changed(QString text);
    void Slot_SelectImageChanged(QString path);

private:
    void setupUi();
    QWidget *BuildFormRows();
    void ResetForm();
    void LoadChoiceLists();
    void SelectGroupFromJson(const QString &json);
    void LoadMaterialForEdit(const QString &json);
    void SelectCategoryByName(const QString &name);
    QString FirstFailedCheck() const;
    void FillRequestMap();
    void ShowMaterialPicture(const QString &fileUrl, const QString &fileName);

    QGridLayout *m_mainGrid = nullptr;
    QGridLayout *m_formGrid = nullptr;
    My_button *m_close = nullptr;
    QLabel *m_pictureBox = nullptr;
    FormMyDialog_ComboBox_B *m_groups = nullptr;
    FormMyDialog_LineEdit_C *m_picturePath = nullptr;
    QPushButton *m_choosePicture = nullptr;
    FormMyDialog_LineEdit_C *m_name = nullptr;
    FormMyDialog_LineEdit_C *m_number = nullptr;
    FormMyDialog_ComboBox_B *m_styles = nullptr;
    FormMyDialog_ComboBox_B *m_subCategories = nullptr;
    FormMyDialog_ComboBox_B *m_parentCategories = nullptr;
    FormMyDialog_LineEdit_C *m_price = nullptr;
    FormMyDialog_LineEdit_C *m_brand = nullptr;
    FormMyDialog_LineEdit_C *m_link = nullptr;
    FormUserUploadMat_Input_Lengh_Width *m_materialSize = nullptr;
    MyButtonAlphaBack *m_ok = nullptr;
    MyButtonAlphaBack *m_cancel = nullptr;
    FormUserUploadMat_ImageHandler *m_imageHandler = nullptr;
    int m_width = 850;
    int m_height = 594;
    StringMap m_request;
    QMap<QString, int> m_groupIds;
    QStringList m_groupNames;
    QMap<QString, int> m_styleIds;
    QStringList m_styleNames;
    QMap<QString, MenuItemDataModel *> m_subCategoryNodes;
    QStringList m_subCategoryNames;
    QMap<QString, MenuItemDataModel *> m_parentCategoryNodes;
    QStringList m_parentCategoryNames;
    QString m_keyName;
    bool m_editMode = false;
    int m_materialId = 0;
};
