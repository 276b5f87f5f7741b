/*
 * Sets up the material variant of the upload window. MaterialKind supplies the texts and type
 * entries, the base constructor receives them, and the window is then built and registered with
 * the UI manager.
 */
#include "legacy/upload/WindowUE4UploadMatTool.h"

#include "shell/UiDriverManager.h"

namespace {

// A free function, because its result is needed before the base class is constructed.
WindowUE4UploadToolBase::Kind MaterialKind()
{
    WindowUE4UploadToolBase::Kind kind;
    kind.mesh = false;
    kind.windowTitle = QStringLiteral("UE4材质封包上传工具");
    kind.headTitle = QStringLiteral("UE4封包上传工具_材质");
    kind.nameLabel = QStringLiteral("材质名称");
    kind.thumbLabel = QStringLiteral("材质缩略图");
    kind.mainLabel = QStringLiteral("打包后material文件");
    kind.mainError = QStringLiteral("material文件输入不合适，请检查");
    kind.typeEntries << QStringLiteral("选择分类");
    // The prompt takes index 0, so the entry "0" stands at index 1 and "49" at index 50.
    for (int n = 0; n < 50; ++n)
        kind.typeEntries << QString::number(n);
    kind.typeError = QStringLiteral("请选择分类");
    return kind;
}

} // namespace

WindowUE4UploadMatTool::WindowUE4UploadMatTool(QWidget *parent) : WindowUE4UploadToolBase(MaterialKind(), parent)
{
    SetupUi();
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, UiDriverManager::UiUE4UploadMatTool);
}

WindowUE4UploadMatTool::~WindowUE4UploadMatTool() = default;
