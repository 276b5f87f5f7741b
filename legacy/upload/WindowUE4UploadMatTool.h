#pragma once

#include "legacy/upload/WindowUE4UploadToolBase.h"

// The UE4 material upload tool (UI id 13): the mesh tool's twin for one
// material ".uasset" with a category number instead of a space, and no combo
// file or material editor.
class WindowUE4UploadMatTool : public WindowUE4UploadToolBase
{
    Q_OBJECT

public:
    explicit WindowUE4UploadMatTool(QWidget *parent);
    ~WindowUE4UploadMatTool() override;
};
