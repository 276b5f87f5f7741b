#pragma once

#include "data/net/StringMap.h"

#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <initializer_list>

class FormMyDialog_ComboBox_B;
class FormMyDialog_LineEdit_C;
class FormUserUploadMat_V3_ImageHandler;
class MenuItemDataModel;
class MyButtonAlphaBack;
class My_button;
class QGridLayout;
class QLabel;
class QPushButton;

// What the two material upload forms (key "FormUserUploadMat", 850 x 594)
// share: the popup's arguments ("", "/groupInfo/" + a group's JSON,
// "/modifyMode/" + a material card's JSON), the choice lists, the fields
// other than the sizes, the checks, the request map and its requests, the
// picture box and the buttons. Each form lays out its own rows, picture
// button and size rows, and fills and sends its sizes.
class FormUserUploadMatBase : public QWidget
{
    Q_OBJECT

public:
    enum { PictureBoxSide = 440 };

    // The request map of the last OK that passed its checks.
    StringMap requestMap() const { return m_request; }
    bool isEditMode() const { return m_editMode; }
    int materialId() const { return m_materialId; }

    QLabel *pictureBox() const { return m_pictureBox; }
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
    MyButtonAlphaBack *okButton() const { return m_ok; }
    MyButtonAlphaBack *cancelButton() const { return m_cancel; }
    My_button *closeButton() const { return m_close; }

signals:
    void signal_close_clicked();

public slots:
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json);
    void slot_btn_window_close_clicked();
    void slot_btn_window_mbtn_ok_clicked();
    void slot_qpb_choose_model_path_clicked();
    void slot_qpb_choose_ctg_parent_type_changed(QString text);

protected:
    // How a form draws the fields the two share.
    struct FieldsLook
    {
        QWidget *picturePathParent;
        const char *pictureButtonText;
        QSize pictureButtonSize;
        const char *pictureButtonStyle;
        int brandWidth;
    };
    // One row of the form: its label, whether it is required, its input.
    struct FormRow
    {
        int row;
        const char *label;
        bool required;
        QWidget *input;
    };

    explicit FormUserUploadMatBase(QWidget *parent);

    // Builds the form; a derived form calls it from its constructor.
    void setupUi();
    // For BuildFormRows: the rows' widget and grid, with the minimum widths
    // of the columns before the stretching input column and the gap between
    // rows; the shared fields; the pair of category lists; the rows placed
    // with their labels and required marks.
    QWidget *NewFormRows(std::initializer_list<int> columnWidths, int rowGap);
    void BuildSharedFields(QWidget *rows, const FieldsLook &look);
    QWidget *BuildCategoryPair(QWidget *rows);
    void AddFormRows(QWidget *rows, std::initializer_list<FormRow> table, int labelColumn, int inputColumn);

    virtual QWidget *BuildFormRows() = 0;
    // Widgets made after the rows and before the buttons.
    virtual void BuildHints() {}
    virtual FormUserUploadMat_V3_ImageHandler *NewImageHandler() = 0;
    // Raised between the close button and the cancel button.
    virtual void RaiseLooseParts() {}
    virtual void ConnectOwnParts() = 0;
    virtual void ResetSizes() = 0;
    // At the start of a parent category's choice.
    virtual void ParentCategoryChosen(const QString &) {}
    // The sizes of the edited material's detail (found).
    virtual void ShowSizes(const QMap<QString, QString> &detail) = 0;
    // The size fields of the request map.
    virtual void FillSizes() = 0;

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
    MyButtonAlphaBack *m_ok = nullptr;
    MyButtonAlphaBack *m_cancel = nullptr;
    FormUserUploadMat_V3_ImageHandler *m_imageHandler = nullptr;
    int m_width = 850;
    int m_height = 594;
    StringMap m_request;

private:
    void ResetForm();
    void LoadChoiceLists();
    void SelectGroupFromJson(const QString &json);
    void LoadMaterialForEdit(const QString &json);
    void SelectCategoryByName(const QString &name);
    // The first failing check's text, empty when the form may be sent.
    QString FirstFailedCheck() const;
    void FillRequestMap();
    void ShowMaterialPicture(const QString &fileUrl, const QString &fileName);
    // The first of the files that is a picture, else the default picture.
    void ShowFirstPicture(QStringList files);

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
