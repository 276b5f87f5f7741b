#pragma once

#include "legacy/upload/WindowUE4UploadToolBase.h"

class QPushButton;
class WindowUE4UploadTool_MatEdit;

// The UE4 mesh upload tool (UI id 12): a mesh ".uasset" with its icon,
// thumbnail, optional description, link and combo file, engine version,
// space and material layers, tested and uploaded as a UE4 upload package.
class WindowUE4UploadTool : public WindowUE4UploadToolBase
{
    Q_OBJECT

public:
    explicit WindowUE4UploadTool(QWidget *parent);
    ~WindowUE4UploadTool() override;

    WindowUE4UploadTool_SelectPathLineEdit *comboField() const { return m_combo; }
    QPushButton *editMaterialsButton() const { return m_editMats; }
    WindowUE4UploadTool_MatEdit *matEdit() const { return m_matEdit; }

public slots:
    void slot_click_mat_modify();

protected:
    void ResetInputs() override;
    bool CheckInputs() override;
    void FillInputs(UE4UploadInputs &inputs) const override;

private:
    WindowUE4UploadTool_SelectPathLineEdit *m_combo = nullptr;
    QPushButton *m_editMats = nullptr;
    WindowUE4UploadTool_MatEdit *m_matEdit = nullptr;
};
