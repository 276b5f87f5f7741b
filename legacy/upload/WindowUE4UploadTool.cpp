/*
 * Adds a combo file field and a material page to the form that the base class builds and drives.
 * The three overrides reset, check and collect in the same order: the base part runs first, then
 * the additions. The material page exists only after the first click on its button, so resetting
 * and collecting test its pointer.
 */
#include "legacy/upload/WindowUE4UploadTool.h"

#include "legacy/upload/WindowUE4UploadTool_MatEdit.h"
#include "legacy/upload/WindowUE4UploadTool_SelectPathLineEdit.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>
#include <QPushButton>

namespace {

WindowUE4UploadToolBase::Kind MeshKind()
{
    WindowUE4UploadToolBase::Kind kind;
    kind.mesh = true;
    kind.windowTitle = QStringLiteral("UE4封包上传工具_模型");
    kind.headTitle = QStringLiteral("UE4封包上传工具_模型");
    kind.nameLabel = QStringLiteral("名字");
    kind.thumbLabel = QStringLiteral("缩略图");
    kind.mainLabel = QStringLiteral("打包后mesh文件");
    kind.mainError = QStringLiteral("mesh文件输入不合适，请检查");
    kind.typeEntries = QStringList{QStringLiteral("选择空间"), "0", "1", "2", "3", "4", "5", "combo"};
    kind.typeError = QStringLiteral("请选择空间");
    return kind;
}

} // namespace

WindowUE4UploadTool::WindowUE4UploadTool(QWidget *parent) : WindowUE4UploadToolBase(MeshKind(), parent)
{
    // Has to run first: m_optionsGrid and m_contentGrid are null until it creates them.
    SetupUi();
    m_editMats = new QPushButton(QStringLiteral("编辑材质"), m_content);
    m_optionsGrid->addWidget(m_editMats, 0, 0);
    m_combo = new WindowUE4UploadTool_SelectPathLineEdit(QStringLiteral("TXT Files (*.txt)"), m_content);
    m_combo->SetLabelText(QStringLiteral("combo文件(选填)"));
    // Row 9 is the row that SetupUi gives a height but leaves empty.
    m_contentGrid->addWidget(m_combo, 9, 0);
    connect(m_editMats, SIGNAL(clicked()), this, SLOT(slot_click_mat_modify()));
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, UiDriverManager::UiUE4UploadTool);
}

WindowUE4UploadTool::~WindowUE4UploadTool() = default;

void WindowUE4UploadTool::slot_click_mat_modify()
{
    // The page is built once and then only shown again, so its materials survive closing and
    // reopening it.
    if (!m_matEdit) {
        m_matEdit = new WindowUE4UploadTool_MatEdit(this);
        m_matEdit->setGeometry(0, 0, m_width, m_height);
        m_matEdit->raise();
    }
    m_matEdit->show();
}

void WindowUE4UploadTool::ResetInputs()
{
    WindowUE4UploadToolBase::ResetInputs();
    m_combo->Clear();
    if (m_matEdit)
        m_matEdit->Reset();
}

bool WindowUE4UploadTool::CheckInputs()
{
    if (!WindowUE4UploadToolBase::CheckInputs())
        return false;
    // An optional field: blank text passes, but text that is present must name a valid file.
    if (!m_combo->Text().simplified().isEmpty() && !m_combo->IsValidFile())
        return Fail(QStringLiteral("combo文件输入不合适，请检查"));
    return true;
}

void WindowUE4UploadTool::FillInputs(UE4UploadInputs &inputs) const
{
    WindowUE4UploadToolBase::FillInputs(inputs);
    inputs.comboFile = m_combo->Text();
    // False until the page has been opened once; layerCountText and mats are then left as they
    // were.
    inputs.hasMatEditor = m_matEdit != nullptr;
    if (m_matEdit) {
        inputs.layerCountText = m_matEdit->GetLayerCountText();
        inputs.mats = m_matEdit->GetMatMap();
    }
}
