#include "legacy/upload/max/WindowUploadModel.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisSystemCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/upload/categories/MainPageUploadToModelLibMenu.h"
#include "legacy/upload/categories/PageUploadToModelLibMenuChoosedDisplay.h"
#include "legacy/upload/max/MaxModelStaging.h"
#include "shell/UiDriverManager.h"
#include "app/helpers/MessageAsker.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/controls/LabelPictureLoader.h"
#include "widgets/kit/pictures/PicturePicker.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>

#include <memory>

namespace {

const QString kFileFrom = QStringLiteral("file_from");
const QString kModelName = QStringLiteral("model_name");
const QString kModelCtg = QStringLiteral("model_ctg");
const QString kVersion = QStringLiteral("version");
const QString kLocal = QStringLiteral("local");
const QString kInner = QStringLiteral("inner");

namespace FILE_LOCAL {
const char kImageFilter[] = "Images (*.png *.jpeg *.jpg)";
} // namespace FILE_LOCAL

QLabel *UploadCaption(QWidget *parent, const QString &text, const QRect &at, bool bold)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(at);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (bold)
        label->setStyleSheet(QStringLiteral("color:rgb(68,68,68);font:bold 12px;"));
    return label;
}

QPushButton *Button(QWidget *parent, const QString &text, const QRect &at)
{
    auto *button = new QPushButton(text, parent);
    button->setGeometry(at);
    return button;
}

QLineEdit *Edit(QWidget *parent, const QRect &at)
{
    auto *edit = new QLineEdit(parent);
    edit->setGeometry(at);
    return edit;
}

void AskToFinishCategory()
{
    MessageQuestion question;
    question.icon = MessageQuestion::Question;
    question.title = QStringLiteral("提示");
    question.text = QStringLiteral("请继续选择分类。(分类必须选择到最后一级)");
    question.buttons << QStringLiteral("确定");
    question.escapeButton = 0;
    MessageAsker::Ask(question);
}

QString TempLocalsDir()
{
    return UserConfig().tempLocalsDir;
}

} // namespace

WindowUploadModel::WindowUploadModel(QWidget *parent)
    : WindowUploadToolFrame(parent)
{
    setupUi();
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, UiDriverManager::UiUploadModelWindow);
}

WindowUploadModel::~WindowUploadModel() = default;

void WindowUploadModel::setupUi()
{
    SetupFrame(QStringLiteral("从MAX内部添加"), QStringLiteral("上传模型到VOQ云"));
    m_ok = BottomButton(m_bottom, QStringLiteral("确定"));
    m_close = BottomButton(m_bottom, QStringLiteral("关闭"));
    m_ok->move(490, 8);
    m_close->move(400, 8);

    auto *pages = new QGridLayout(m_content);
    ThisWidgetCommon::ZeroGridLayout(pages);
    m_formPage = new QWidget(m_content);
    m_categoryPage = new QWidget(m_content);
    m_texturePage = new QWidget(m_content);
    pages->addWidget(m_formPage, 0, 0);
    pages->addWidget(m_categoryPage, 0, 0);
    pages->addWidget(m_texturePage, 0, 0);
    BuildFormPage();
    BuildCategoryPage();
    BuildTexturePage();

    connect(m_ok, SIGNAL(clicked()), this, SLOT(slot_btn_window_mbtn_ok_clicked()));
    connect(m_close, SIGNAL(clicked()), this, SLOT(slot_btn_window_close_clicked()));
    ShowMainPage();
}

void WindowUploadModel::BuildFormPage()
{
    QWidget *page = m_formPage;
    m_thumbPicture = new QLabel(page);
    m_thumbPicture->setGeometry(80, 20, 100, 100);
    m_thumbPicture->setStyleSheet(QStringLiteral("border:1px solid rgb(128,128,128);"));
    UploadCaption(page, QStringLiteral("缩略图:"), QRect(10, 20, 60, 25), true);
    m_name = Edit(page, QRect(80, 210, 450, 25));
    UploadCaption(page, QStringLiteral("模型名称:"), QRect(10, 210, 60, 25), true);
    UploadCaption(page, QStringLiteral("关键字:"), QRect(10, 240, 60, 25), false)->hide();
    m_keywords = new QTextEdit(QStringLiteral("本功能暂不开放"), page);
    m_keywords->setGeometry(80, 240, 300, 55);
    m_keywords->setEnabled(false);
    m_keywords->hide();
    auto *hint = new QLabel(QStringLiteral("多关键字请用,号分隔开.例:椅子,中式"), page);
    hint->setGeometry(80, 300, 200, 25);
    hint->hide();

    auto *panel = new QWidget(page);
    panel->setGeometry(200, 20, 360, 175);
    UploadCaption(panel, QStringLiteral("模型文件:"), QRect(0, 0, 60, 25), false);
    m_modelFile = Edit(panel, QRect(65, 0, 160, 25));
    m_chooseModel = Button(panel, QStringLiteral("选择..."), QRect(230, 0, 50, 25));
    m_addTextures = Button(panel, QStringLiteral("添加贴图..."), QRect(280, 0, 75, 25));
    auto *same = new QLabel(QStringLiteral("(请保证你模型和贴图在同一文件夹内)"), panel);
    same->setGeometry(65, 30, 220, 25);
    UploadCaption(panel, QStringLiteral("缩略图:"), QRect(0, 60, 60, 25), false);
    m_thumbPath = Edit(panel, QRect(65, 60, 160, 25));
    m_chooseThumb = Button(panel, QStringLiteral("选择..."), QRect(230, 60, 60, 25));
    UploadCaption(panel, QStringLiteral("MAX版本:"), QRect(0, 90, 60, 25), false);
    m_version = new QComboBox(panel);
    m_version->setGeometry(65, 90, 100, 25);
    m_version->addItem(QStringLiteral("max9"));
    for (int year = 2008; year <= 2016; ++year)
        m_version->addItem(QStringLiteral("max%1").arg(year));
    UploadCaption(panel, QStringLiteral("贴图:"), QRect(165, 90, 60, 25), false);
    m_textureIndicator = new QComboBox(panel);
    m_textureIndicator->setGeometry(230, 90, 100, 25);
    m_textureIndicator->addItems({QStringLiteral("无贴图"), QStringLiteral("有贴图")});
    UploadCaption(panel, QStringLiteral("模型分类:"), QRect(0, 120, 60, 25), false);
    m_category = Edit(panel, QRect(65, 120, 160, 25));
    m_chooseCategory = Button(panel, QStringLiteral("选择..."), QRect(230, 120, 60, 25));
    UploadCaption(panel, QStringLiteral("模型风格:"), QRect(0, 150, 60, 25), false)->hide();
    m_style = Edit(panel, QRect(65, 150, 160, 25));
    m_style->setText(QStringLiteral("本功能暂不开放"));
    m_style->setEnabled(false);
    m_style->hide();

    connect(m_chooseModel, SIGNAL(clicked()), this, SLOT(slot_qpb_choose_model_path_clicked()));
    connect(m_chooseThumb, SIGNAL(clicked()), this, SLOT(slot_qpb_choose_model_thumb_path_clicked()));
    connect(m_chooseCategory, SIGNAL(clicked()), this, SLOT(slot_qpb_choose_model_ctg_clicked()));
    connect(m_addTextures, SIGNAL(clicked()), this, SLOT(slot_qpb_add_texture_clicked()));
}

void WindowUploadModel::BuildCategoryPage()
{
    auto *grid = new QGridLayout(m_categoryPage);
    ThisWidgetCommon::ZeroGridLayout(grid);
    m_chooser = new MainPageUploadToModelLibMenu(m_categoryPage);
    m_display = new PageUploadToModelLibMenuChoosedDisplay(m_categoryPage);
    auto *ok = new QPushButton(QStringLiteral("确定"), m_categoryPage);
    auto *back = new QPushButton(QStringLiteral("返回"), m_categoryPage);
    auto *buttons = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(buttons);
    buttons->addWidget(back, 0, 0, Qt::AlignLeft);
    buttons->addWidget(ok, 0, 1, Qt::AlignRight);
    grid->setColumnMinimumWidth(1, 10);
    grid->addWidget(m_chooser, 0, 0);
    grid->addWidget(m_display, 0, 2);
    grid->addLayout(buttons, 1, 2);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(0, 1);
    grid->setRowMinimumHeight(1, 30);
    connect(m_chooser, SIGNAL(signal_display_menu_item_name(int, QString)), m_display,
            SLOT(slot_display_menu_item_name(int, QString)), Qt::QueuedConnection);
    connect(ok, SIGNAL(clicked()), this, SLOT(slot_qpb_page_ctg_ok_clicked()));
    connect(back, SIGNAL(clicked()), this, SLOT(slot_qpb_page_ctg_return_clicked()));
}

void WindowUploadModel::BuildTexturePage()
{
    auto *grid = new QGridLayout(m_texturePage);
    ThisWidgetCommon::ZeroGridLayout(grid);
    grid->addWidget(new QLabel(QStringLiteral("贴图列表"), m_texturePage), 0, 0);
    m_textureList = new QListWidget(m_texturePage);
    grid->addWidget(m_textureList, 1, 0);
    grid->setRowStretch(1, 1);
    grid->setRowMinimumHeight(2, 30);
    auto *add = Button(m_texturePage, QStringLiteral("添加"), QRect(318, 300, 60, 25));
    auto *remove = Button(m_texturePage, QStringLiteral("删除"), QRect(398, 300, 60, 25));
    auto *ok = Button(m_texturePage, QStringLiteral("确定"), QRect(478, 300, 60, 25));
    for (QPushButton *button : {add, remove, ok})
        button->raise();
    connect(add, SIGNAL(clicked()), this, SLOT(slot_qpb_page_textures_add_clicked()));
    connect(remove, SIGNAL(clicked()), this, SLOT(slot_qpb_page_textures_delete_clicked()));
    connect(ok, SIGNAL(clicked()), this, SLOT(slot_qpb_page_textures_ok_clicked()));
}

// ----- Pages -----------------------------------------------------------------

void WindowUploadModel::ShowMainPage()
{
    m_formPage->show();
    m_categoryPage->hide();
    m_texturePage->hide();
    m_chooser->ShowFirstLevel(true);
    m_ok->show();
    m_close->show();
}

void WindowUploadModel::ShowCategoryPage()
{
    m_formPage->hide();
    m_categoryPage->show();
    m_texturePage->hide();
    m_ok->hide();
    m_close->hide();
}

void WindowUploadModel::ShowTexturePage()
{
    m_formPage->hide();
    m_categoryPage->hide();
    m_texturePage->show();
    m_ok->hide();
    m_close->hide();
}

// ----- Filling the form ------------------------------------------------------

void WindowUploadModel::ClearForm()
{
    ++m_thumbTicket; // a thumbnail still being checked does not land after this
    ThisImageCommon::NewPictureRequest(m_thumbPicture); // nor one still being read
    m_thumbPicture->clear();
    m_modelFile->clear();
    m_thumbPath->clear();
    m_name->clear();
    m_category->clear();
    m_textureList->clear();
    keyMap.clear();
    textureFiles.clear();
    ShowMainPage();
}

void WindowUploadModel::ReloadThisUI(QString args)
{
    ClearForm();
    if (args.isEmpty()) {
        keyMap[kFileFrom] = kLocal;
    } else {
        ThisWidgetCommon::RaiseWindow(this, true);
        LogInfo(QStringLiteral("WindowUploadModel::ReloadThisUI") + args);
        if (args.size() > 3) {
            const QStringList items = args.mid(1, args.size() - 2).split(QLatin1Char(','));
            if (items.size() > 3) {
                keyMap[kFileFrom] = kInner;
                keyMap[kVersion] = QStringLiteral("max") + items.at(1);
                keyMap[kMaxModelFileKey] = items.at(2);
                keyMap[kMaxThumbFileKey] = items.at(3);
            }
        }
    }
    if (keyMap.value(kFileFrom) == kInner)
        SetInnerState();
    else if (keyMap.value(kFileFrom) == kLocal)
        SetLocalState();
    m_modelFile->setReadOnly(true);
    m_thumbPath->setReadOnly(true);
    m_category->setReadOnly(true);
}

void WindowUploadModel::SetInnerState()
{
    m_modelFile->setText(keyMap.value(kMaxModelFileKey));
    m_modelFile->setEnabled(false);
    m_chooseModel->setEnabled(false);
    m_addTextures->setEnabled(false);
    m_thumbPath->setText(keyMap.value(kMaxThumbFileKey));
    m_thumbPath->setEnabled(false);
    m_chooseThumb->setEnabled(false);
    m_version->setCurrentIndex(m_version->findText(keyMap.value(kVersion), Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_version->setEnabled(false);
    m_textureIndicator->setCurrentText(QStringLiteral("有贴图"));
    m_textureIndicator->setEnabled(false);
    // The thumbnail file, read and decoded on the job pool.
    LabelPictureLoader::Show(m_thumbPicture, m_thumbPicture->width(), m_thumbPicture->height(),
                             keyMap.value(kMaxThumbFileKey), LabelPictureLoader::Square());
}

void WindowUploadModel::SetLocalState()
{
    for (QWidget *widget : std::initializer_list<QWidget *>{m_modelFile, m_chooseModel, m_addTextures, m_thumbPath,
                                                            m_chooseThumb, m_version})
        widget->setEnabled(true);
    m_textureIndicator->setCurrentText(QStringLiteral("无贴图"));
    m_textureIndicator->setEnabled(false);
}

// ----- Files ------------------------------------------------------------------

void WindowUploadModel::slot_qpb_choose_model_path_clicked()
{
    AppPaths *paths = MMSCMibSingleton<AppPaths>::instance();
    const QString path = MessageAsker::PickOpenFile(this, QStringLiteral("选择模型文件"), paths->GetLastDialogDir(),
                                                    QStringLiteral("3DSMAX files (*.max)"));
    if (path.isEmpty())
        return;
    m_modelFile->setText(path);
    keyMap[kMaxModelFileKey] = path;
    paths->SetLastDialogDir(path);
}

void WindowUploadModel::slot_qpb_choose_model_thumb_path_clicked()
{
    AppPaths *paths = MMSCMibSingleton<AppPaths>::instance();
    const QString path = MessageAsker::PickOpenFile(this, QStringLiteral("选择模型缩略图"), paths->GetLastDialogDir(),
                                                    QLatin1String(FILE_LOCAL::kImageFilter));
    if (path.isEmpty())
        return;
    paths->SetLastDialogDir(path);
    // Checked, and read at the thumbnail's size, off the GUI thread; the
    // form keeps nothing for the upload until the picture has passed.
    const int ticket = ++m_thumbTicket;
    const PicturePicker::Reading reading{m_thumbPicture->size(), Qt::KeepAspectRatioByExpanding};
    PicturePicker::CheckOffThread(this, path, reading, PicturePicker::Limits(),
                                  [this, ticket](const PicturePicker::Checked &checked) {
                                      if (ticket != m_thumbTicket
                                          || !PicturePicker::Settle(checked, PicturePicker::ChooserTexts()))
                                          return;
                                      m_thumbPath->setText(checked.path);
                                      keyMap[kMaxThumbFileKey] = checked.path;
                                      ThisImageCommon::NewPictureRequest(m_thumbPicture);
                                      m_thumbPicture->setPixmap(QPixmap::fromImage(ThisImageCommon::CentredSquare(
                                          checked.picture, m_thumbPicture->width(), m_thumbPicture->height())));
                                  });
}

// ----- Category page ----------------------------------------------------------

void WindowUploadModel::slot_qpb_choose_model_ctg_clicked()
{
    ShowCategoryPage();
}

void WindowUploadModel::slot_qpb_page_ctg_return_clicked()
{
    ShowMainPage();
}

void WindowUploadModel::slot_qpb_page_ctg_ok_clicked()
{
    MenuItemDataModel *item = m_chooser->GetCurrentItem();
    if (!item || item->HasChildren()) {
        AskToFinishCategory();
        return;
    }
    keyMap[kModelCtg] = QString::number(item->GetId());
    m_category->setText(item->GetName());
    ShowMainPage();
}

// ----- Texture page -----------------------------------------------------------

void WindowUploadModel::slot_qpb_add_texture_clicked()
{
    const QString model = m_modelFile->text();
    if (model.size() < 5 || !QFileInfo(model).isFile()) {
        MessageAsker::Warn(QStringLiteral("选择的模型不存在"), QStringLiteral("选择的模型不存在，请重新选择"));
        return;
    }
    ShowTexturePage();
}

void WindowUploadModel::slot_qpb_page_textures_add_clicked()
{
    const QStringList paths =
        MessageAsker::PickOpenFiles(this, QStringLiteral("选择贴图文件-按住Ctrl多选"),
                                    QFileInfo(m_modelFile->text()).absolutePath(),
                                    QLatin1String(FILE_LOCAL::kImageFilter));
    for (const QString &path : paths)
        m_textureList->addItem(path);
}

void WindowUploadModel::slot_qpb_page_textures_delete_clicked()
{
    const QList<QListWidgetItem *> chosen = m_textureList->selectedItems();
    for (QListWidgetItem *item : chosen)
        delete m_textureList->takeItem(m_textureList->row(item));
}

void WindowUploadModel::slot_qpb_page_textures_ok_clicked()
{
    textureFiles.clear();
    const QString folder = QFileInfo(m_modelFile->text()).absolutePath();
    for (int i = 0; i < m_textureList->count(); ++i) {
        QString path = m_textureList->item(i)->text();
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (path.contains(folder))
            textureFiles << path;
    }
    m_textureIndicator->setCurrentText(textureFiles.isEmpty() ? QStringLiteral("无贴图") : QStringLiteral("有贴图"));
    ShowMainPage();
}

// ----- OK -----------------------------------------------------------------------

void WindowUploadModel::slot_btn_window_mbtn_ok_clicked()
{
    if (m_staging)
        return;  // the previous upload is still being staged
    const QString name = m_name->text().simplified();
    if (name.isEmpty()) {
        MessageAsker::Warn(QStringLiteral("无效的模型名称"), QStringLiteral("请填入有效的模型名称"));
        return;
    }
    if (m_modelFile->text().isEmpty()) {
        MessageAsker::Warn(QStringLiteral("无效的模型文件"), QStringLiteral("请填入有效的模型文件"));
        return;
    }
    const QString from = keyMap.value(kFileFrom);
    // Without a category the driver drops the upload after the tray has
    // announced it: refused here, while the user can still choose one.
    if (from == kLocal && !keyMap.contains(kModelCtg)) {
        AskToFinishCategory();
        return;
    }
    keyMap[kModelName] = name;
    hide();
    if (from != kLocal && from != kInner) {
        HandOver(keyMap);
        return;
    }
    // Copying a model and its textures may take long: off the GUI thread.
    m_staging = true;
    auto map = std::make_shared<StringMap>(keyMap);
    auto staged = std::make_shared<bool>(false);
    auto refusal = std::make_shared<QString>();
    const QStringList textures = textureFiles;
    const QString root = TempLocalsDir();
    const bool local = from == kLocal;
    QThread *worker = QThread::create([map, staged, refusal, textures, root, local] {
        ThisSystemCommon::RunCaught("WindowUploadModel staging", [&] {
            *staged = local ? MaxModelStaging::StageLocal(root, *map, textures, refusal.get())
                            : MaxModelStaging::StageInner(root, *map, refusal.get());
        });
    });
    connect(worker, &QThread::finished, this, [this, map, staged, refusal] {
        m_staging = false;
        if (!refusal->isEmpty()) {
            MessageAsker::Warn(QStringLiteral("无法上传模型"), *refusal);
            return;
        }
        if (!*staged) {
            LogWarn(QStringLiteral("WindowUploadModel: the model file %1 is gone; nothing uploaded")
                        .arg(map->value(kMaxModelFileKey)));
            return;
        }
        keyMap = *map;
        HandOver(*map);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void WindowUploadModel::HandOver(const StringMap &map)
{
    MMSCMibSingleton<UiDriverManager>::instance()->ShowCollectionTrayMessage(
        QStringLiteral("准备上传模型，开始压缩模型数据..."));
    MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->Convert3rdMaxPluginNoticeToUploadFileTask(map);
    emit signal_upload_handed_over();
}
