/*
 * Builds the shared upload form, checks its fields and turns them into a package on a worker
 * thread. A passing test sets m_testFlag, without which the upload button only shows a warning. An
 * upload copies the fields into a UE4UploadInputs on the GUI thread, builds from that copy in the
 * worker and comes back to the GUI thread to hand the archive over or report failure. m_building
 * spans that whole time and blocks a second build. ResetInputs, CheckInputs and FillInputs are
 * virtual, so a derived tool's extra fields take part in the same sequence.
 */
#include "legacy/upload/WindowUE4UploadToolBase.h"

#include "app/AppPaths.h"
#include "app/helpers/ThisSystemCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/upload/WindowUE4UploadTool_SelectPathLineEdit.h"
#include "shell/UiDriverManager.h"
#include "app/helpers/MessageAsker.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QThread>
#include <QUrl>

#include <memory>

namespace {

namespace FILE_LOCAL {
const char kImageFilter[] = "Image Files (*.jpg *.jpeg *.png *.bmp)";
} // namespace FILE_LOCAL

const char kUe4Filter[] = "UE4 Files (*.uasset)";

} // namespace

// Only stores the texts. The widgets come from SetupUi, which the mesh tool's constructor calls
// before it adds its own fields.
WindowUE4UploadToolBase::WindowUE4UploadToolBase(const Kind &kind, QWidget *parent)
    : WindowUploadToolFrame(parent), m_kind(kind)
{
}

WindowUE4UploadToolBase::~WindowUE4UploadToolBase() = default;

void WindowUE4UploadToolBase::ScanAssetReferences(const QString &root, const QString &relative,
                                                  UE4UploadPackage::RefMap &map)
{
    UE4UploadPackage::ScanAssetReferences(root, relative, map);
}

void WindowUE4UploadToolBase::SetupUi()
{
    SetupFrame(m_kind.windowTitle, m_kind.headTitle);
    m_contentGrid = new QGridLayout;
    m_choicesGrid = new QGridLayout;
    m_optionsGrid = new QGridLayout;
    for (QGridLayout *grid : {m_contentGrid, m_choicesGrid, m_optionsGrid})
        ThisWidgetCommon::ZeroGridLayout(grid);
    // Only this grid is installed on the widget; the other two become its children through
    // addLayout below.
    m_content->setLayout(m_contentGrid);

    m_name = new WindowUE4UploadTool_SelectPathLineEdit(m_content);
    m_name->SetLabelText(m_kind.nameLabel);
    m_version = new QComboBox(m_content);
    m_type = new QComboBox(m_content);
    m_thumb = new WindowUE4UploadTool_SelectPathLineEdit(QLatin1String(FILE_LOCAL::kImageFilter), m_content);
    m_thumb->SetLabelText(m_kind.thumbLabel);
    m_main = new WindowUE4UploadTool_SelectPathLineEdit(QLatin1String(kUe4Filter), m_content);
    m_main->SetLabelText(m_kind.mainLabel);
    m_icon = new WindowUE4UploadTool_SelectPathLineEdit(QLatin1String(kUe4Filter), m_content);
    m_icon->SetLabelText(QStringLiteral("打包后icon文件"));
    m_desc = new WindowUE4UploadTool_SelectPathLineEdit(QLatin1String(kUe4Filter), m_content);
    m_desc->SetLabelText(QStringLiteral("描述文件(选填)"));
    m_link = new WindowUE4UploadTool_SelectPathLineEdit(m_content);
    m_link->SetLabelText(QStringLiteral("网页链接(选填)"));
    m_separator = new QWidget(m_content);
    m_separator->setFixedHeight(2);
    // The two one-pixel borders of the style sheet fill the fixed height of 2, which gives a grey
    // line over a near-white one.
    m_separator->setAttribute(Qt::WA_StyledBackground);
    m_separator->setStyleSheet(
        QStringLiteral("border-top:1px solid rgb(213,213,213);border-bottom:1px solid rgb(250,250,250);"));
    m_formatButton = new My_button_Style_B(2, m_content);
    m_formatButton->setImage(QStringLiteral(":/images/voq/usersetting/btn_check_choose.png"));
    m_formatButton->setState(1);
    m_formatLabel = new QLabel(QStringLiteral("使用 .4vq 格式(加密加压)"), m_content);

    m_choicesGrid->setColumnMinimumWidth(0, 110);
    m_choicesGrid->setColumnMinimumWidth(2, 30);
    m_choicesGrid->addWidget(m_version, 0, 2);
    m_choicesGrid->addWidget(m_type, 0, 4);
    // The empty last column takes all spare width, so the two choices stay at the left.
    m_choicesGrid->setColumnStretch(5, 1);
    m_optionsGrid->setColumnMinimumWidth(0, 110);
    m_optionsGrid->setColumnMinimumWidth(2, 200);
    m_optionsGrid->setColumnMinimumWidth(4, 30);
    // Columns 0 to 2 stay free here; the mesh tool puts its material button into column 0.
    m_optionsGrid->addWidget(m_formatButton, 0, 3);
    m_optionsGrid->addWidget(m_formatLabel, 0, 5);
    m_optionsGrid->setColumnStretch(6, 1);

    m_contentGrid->addWidget(m_name, 0, 0);
    m_contentGrid->addLayout(m_choicesGrid, 1, 0);
    m_contentGrid->addWidget(m_thumb, 2, 0);
    m_contentGrid->addWidget(m_separator, 3, 0);
    m_contentGrid->addWidget(m_main, 4, 0);
    m_contentGrid->addWidget(m_icon, 5, 0);
    m_contentGrid->addLayout(m_optionsGrid, 6, 0);
    m_contentGrid->addWidget(m_desc, 7, 0);
    m_contentGrid->addWidget(m_link, 8, 0);
    // Rows 0 to 9 get fixed minimum heights: 10 for the separator in row 3 and 35 for the others,
    // 9 * 35 + 10 = 325 in all. Row 10 is empty and takes the remaining height, which keeps the
    // fields at the top.
    for (int row = 0; row < 10; ++row)
        m_contentGrid->setRowMinimumHeight(row, row == 3 ? 10 : 35);
    m_contentGrid->setRowStretch(10, 1);

    m_upload = BottomButton(m_bottom, QStringLiteral("上传"));
    m_test = BottomButton(m_bottom, QStringLiteral("测试"));
    m_test->move(10, 8);
    m_upload->move(490, 8);
    connect(m_test, SIGNAL(clicked()), this, SLOT(slot_btn_test_clicked()));
    connect(m_upload, SIGNAL(clicked()), this, SLOT(slot_btn_ok_clicked()));
    connect(m_formatButton, SIGNAL(clicked()), this, SLOT(slot_click_choose_format()));

    // Entry 0 of both boxes is a prompt, and CheckInputs reads index 0 as "nothing chosen". New
    // entries therefore go after it. FillInputs passes on the entry's text, so changing a text
    // here changes what the package builder receives.
    m_version->addItems({QStringLiteral("选择版本"), QStringLiteral("4.7.6"), QStringLiteral("4.8.x"),
                         QStringLiteral("4.9.x")});
    m_type->addItems(m_kind.typeEntries);
}

void WindowUE4UploadToolBase::ShowTool()
{
    // A virtual call: for the mesh tool it also clears the combo field and the material page.
    ResetInputs();
    LoadFormatChoice();
}

void WindowUE4UploadToolBase::ResetInputs()
{
    // Emptied fields have not been tested, so the upload button refuses again until a new test
    // passes.
    m_testFlag = false;
    for (WindowUE4UploadTool_SelectPathLineEdit *field : {m_name, m_thumb, m_main, m_icon, m_desc, m_link})
        field->Clear();
    m_version->setCurrentIndex(0);
    m_type->setCurrentIndex(0);
}

void WindowUE4UploadToolBase::LoadFormatChoice()
{
    // Button state 2 stands for on and 1 for off, the same mapping as in slot_click_choose_format.
    m_formatButton->setState(MMSCMibSingleton<AppPaths>::instance()->GetToolFlag() ? 2 : 1);
}

void WindowUE4UploadToolBase::slot_click_choose_format()
{
    // The choice is not kept: the package does not depend on it.
    const bool on = m_formatButton->state() == 1;
    // The flag is derived from the state before the click: a click in state 1 gives state 2 and
    // stores true, a click in state 2 gives state 1 and stores false. LoadFormatChoice reads the
    // stored flag back at the next ShowTool.
    m_formatButton->setState(on ? 2 : 1);
    MMSCMibSingleton<AppPaths>::instance()->SetToolFlag(on);
}

// Returning false lets a check record its message and leave in one statement. The text stays until
// the next failure, so it is meaningful only right after a failed check.
bool WindowUE4UploadToolBase::Fail(const QString &text)
{
    m_errorText = text;
    return false;
}

// Stops at the first problem, so the user sees one message at a time, in the order of the checks.
// The required fields come first; the description and the link are examined only if they hold more
// than white space.
bool WindowUE4UploadToolBase::CheckInputs()
{
    if (m_name->Text().simplified().isEmpty())
        return Fail(QStringLiteral("名字输入不合适，请检查"));
    if (!m_thumb->IsValidFile())
        return Fail(QStringLiteral("缩略图输入不合适，请检查"));
    if (!m_main->IsValidFile())
        return Fail(m_kind.mainError);
    if (!m_icon->IsValidFile())
        return Fail(QStringLiteral("icon文件输入不合适，请检查"));
    if (m_version->currentIndex() == 0)
        return Fail(QStringLiteral("请选择版本"));
    if (m_type->currentIndex() == 0)
        return Fail(m_kind.typeError);
    if (!m_desc->Text().simplified().isEmpty() && !m_desc->IsValidFile())
        return Fail(QStringLiteral("描述文件输入不合适，请检查"));
    const QString link = m_link->Text().simplified();
    if (!link.isEmpty()) {
        const QUrl url(link, QUrl::TolerantMode);
        if (!url.isValid())
            return Fail(QStringLiteral("网页链接输入不合适，请检查"));
        // A link typed without a scheme can still be a valid relative URL, so isValid alone would
        // let it through. The comparison is exact: an empty scheme and "https" are both refused.
        if (url.scheme() != QLatin1String("http"))
            return Fail(QStringLiteral("网页链接要包含http，请检查"));
    }
    return true;
}

void WindowUE4UploadToolBase::slot_btn_test_clicked()
{
    // Each test replaces the earlier result, so a failed one also withdraws an earlier pass.
    m_testFlag = CheckInputs();
    if (m_testFlag)
        MessageAsker::Warn(QStringLiteral("通过："), QStringLiteral("测试OK，可以上传"));
    else
        MessageAsker::Warn(QStringLiteral("错误："), m_errorText);
}

// Reads the widgets and therefore belongs on the GUI thread; the worker sees only the filled
// structure. The version goes over as the text shown, for example "4.8.x", and the type as a
// number, so the entry "3" becomes 3.
void WindowUE4UploadToolBase::FillInputs(UE4UploadInputs &inputs) const
{
    inputs.mesh = m_kind.mesh;
    inputs.dataDir = UserDataDir;
    inputs.mainFile = m_main->Text();
    inputs.iconFile = m_icon->Text();
    inputs.descFile = m_desc->Text();
    inputs.link = m_link->Text().simplified();
    inputs.thumbFile = m_thumb->Text();
    inputs.version = m_version->currentText();
    // "combo" as the space counts as 0.
    inputs.type = m_type->currentText().toInt();
}

void WindowUE4UploadToolBase::slot_btn_ok_clicked()
{
    if (!m_testFlag) {
        MessageAsker::Warn(QStringLiteral("错误："), QStringLiteral("请先通过测试，再上传"));
        return;
    }
    // Clicks during a running build are dropped without a message.
    if (m_building)
        return;
    UE4UploadInputs inputs;
    FillInputs(inputs);
    // Taken at the click together with the inputs, so edits made during the build do not change
    // the name of this upload.
    const QString name = m_name->Text();
    // Copying and packing can take long: the window stays responsive, and a
    // second click waits for this package.
    m_building = true;
    // Both lambdas share these two objects, so they live as long as either needs them. The worker
    // writes them before its thread finishes and the GUI thread reads them only after that, so
    // they need no lock.
    auto result = std::make_shared<UE4UploadResult>();
    auto built = std::make_shared<bool>(false);
    // The inputs are captured by value, and the worker touches no widget or member of this window.
    QThread *worker = QThread::create([inputs, result, built] {
        *built = ThisSystemCommon::RunCaught("UE4UploadPackage::Build", [&] { *result = UE4UploadPackage::Build(inputs); });
    });
    // With this window as the context object, the lambda runs in the window's thread rather than
    // in the worker, and the connection ends if the window is destroyed first.
    connect(worker, &QThread::finished, this, [this, result, built, name] {
        if (*built) {
            HandOver(*result, name);
            return;
        }
        // The window stays open with its fields and its passed test, so the user can start the
        // upload again at once.
        m_building = false;
        MMSCMibSingleton<UiDriverManager>::instance()->ShowCollectionTrayMessage(QStringLiteral("ue4上传工具：打包失败"));
    });
    // QThread::create leaves the thread object to its caller; it deletes itself once it has
    // finished. Both connections are made before start, so that a very short build cannot finish
    // unnoticed.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

// Runs on the GUI thread and only after a successful build. The signal comes last, when the
// archive is already queued and the window hidden.
void WindowUE4UploadToolBase::HandOver(const UE4UploadResult &result, const QString &name)
{
    m_building = false;
    MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->PickZipFilesToUpload(result.archive, name);
    MMSCMibSingleton<UiDriverManager>::instance()->ShowCollectionTrayMessage(QStringLiteral("ue4上传工具：开始上传"));
    hide();
    emit signal_package_handed_over(result.archive);
}
