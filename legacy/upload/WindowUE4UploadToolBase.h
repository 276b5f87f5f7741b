#pragma once

#include "legacy/upload/UE4UploadPackage.h"
#include "legacy/upload/WindowUploadToolFrame.h"

#include <QString>

class MyButtonAlphaBack;
class My_button_Style_B;
class QComboBox;
class QGridLayout;
class QLabel;
class WindowUE4UploadTool_SelectPathLineEdit;

// What the two UE4 package upload tools share: the frameless 567 x 400 window
// with its title bar, the form's common fields, the test that must pass
// before an upload, and the upload that builds the package (off the GUI
// thread), hands it to the collections driver's upload queue and hides the
// window. The mesh tool adds the combo field and the material editor.
class WindowUE4UploadToolBase : public WindowUploadToolFrame
{
    Q_OBJECT

public:
    // The texts that differ between the two tools.
    struct Kind
    {
        bool mesh = true;
        QString windowTitle;
        QString headTitle;
        QString nameLabel;
        QString thumbLabel;
        QString mainLabel;
        QString mainError;
        QStringList typeEntries;  // the prompt first
        QString typeError;
    };

    ~WindowUE4UploadToolBase() override;

    // Empties the form and clears the test; the hub calls it before each showing.
    Q_INVOKABLE void ShowTool();
    // The reference search of the package format.
    static void ScanAssetReferences(const QString &root, const QString &relative, UE4UploadPackage::RefMap &map);

    QString ErrorText() const { return m_errorText; }
    bool TestPassed() const { return m_testFlag; }
    bool IsBuilding() const { return m_building; }

    WindowUE4UploadTool_SelectPathLineEdit *nameField() const { return m_name; }
    QComboBox *versionChoice() const { return m_version; }
    QComboBox *typeChoice() const { return m_type; }
    WindowUE4UploadTool_SelectPathLineEdit *thumbField() const { return m_thumb; }
    WindowUE4UploadTool_SelectPathLineEdit *mainField() const { return m_main; }
    WindowUE4UploadTool_SelectPathLineEdit *iconField() const { return m_icon; }
    WindowUE4UploadTool_SelectPathLineEdit *descField() const { return m_desc; }
    WindowUE4UploadTool_SelectPathLineEdit *linkField() const { return m_link; }
    My_button_Style_B *formatButton() const { return m_formatButton; }
    MyButtonAlphaBack *uploadButton() const { return m_upload; }
    MyButtonAlphaBack *testButton() const { return m_test; }

signals:
    // The package is on disk and handed over (archive path).
    void signal_package_handed_over(QString archive);

public slots:
    void slot_click_choose_format();
    void slot_btn_test_clicked();
    void slot_btn_ok_clicked();

protected:
    WindowUE4UploadToolBase(const Kind &kind, QWidget *parent);

    void SetupUi();
    virtual void ResetInputs();
    void LoadFormatChoice();
    virtual bool CheckInputs();
    // The mesh tool adds its combo file and material editor.
    virtual void FillInputs(UE4UploadInputs &inputs) const;
    bool Fail(const QString &text);

    QGridLayout *m_contentGrid = nullptr;
    QGridLayout *m_choicesGrid = nullptr;
    QGridLayout *m_optionsGrid = nullptr;
    WindowUE4UploadTool_SelectPathLineEdit *m_name = nullptr;
    QComboBox *m_version = nullptr;
    QComboBox *m_type = nullptr;
    WindowUE4UploadTool_SelectPathLineEdit *m_thumb = nullptr;
    WindowUE4UploadTool_SelectPathLineEdit *m_main = nullptr;
    WindowUE4UploadTool_SelectPathLineEdit *m_icon = nullptr;
    WindowUE4UploadTool_SelectPathLineEdit *m_desc = nullptr;
    WindowUE4UploadTool_SelectPathLineEdit *m_link = nullptr;
    QLabel *m_formatLabel = nullptr;
    My_button_Style_B *m_formatButton = nullptr;
    QWidget *m_separator = nullptr;
    MyButtonAlphaBack *m_upload = nullptr;
    MyButtonAlphaBack *m_test = nullptr;
    QString m_errorText;
    bool m_testFlag = false;

private:
    void HandOver(const UE4UploadResult &result, const QString &name);

    Kind m_kind;
    bool m_building = false;
};
