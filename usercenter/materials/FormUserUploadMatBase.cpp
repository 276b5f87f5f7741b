/*
 * Builds a material form, fills it for a new or an existing material, checks it and hands the
 * request to Voq_VR_DataDriver. A subclass calls setupUi() from its constructor and supplies rows,
 * picture handler and size fields through virtual methods. Each use starts in Slot_ReloadThisUI,
 * which resets the form, loads the choice lists and then selects a group or loads a material. The
 * combo boxes hold names, and the maps filled beside them turn a chosen name into the id or node
 * to send. OK runs FirstFailedCheck and FillRequestMap, then one of two driver calls picked by
 * m_editMode.
 */
#include "usercenter/materials/FormUserUploadMatBase.h"

#include "app/FileLogger.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/SessionSecrets.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "drivers/settings/QSS_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "usercenter/materials/FormUserUploadMat_V3_ImageHandler.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/LabelPictureLoader.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QUrl>

#include <list>

namespace {

const char kKeyName[] = "FormUserUploadMat";
// The two prefixes that tell what follows in the reload argument: a group to select or a material
// to edit, each as JSON text.
const char kGroupInfo[] = "/groupInfo/";
const char kModifyMode[] = "/modifyMode/";
const char kOther[] = "其他";
const int kPictureBox = FormUserUploadMatBase::PictureBoxSide;

QLabel *RowLabel(const char *text, QWidget *parent)
{
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    label->setStyleSheet("color:rgb(137,150,163);font:14px;");
    return label;
}

QLabel *RequiredMark(QWidget *parent)
{
    auto *mark = new QLabel("*", parent);
    mark->setStyleSheet("color:rgb(255,0,0);font:14px;");
    return mark;
}

// A null placeholder means none. The text goes in as it stands, so a hint with a number in it has
// to be set by the caller.
FormMyDialog_LineEdit_C *TextField(int width, int maxLength, const char *placeholder, QWidget *parent)
{
    auto *field = new FormMyDialog_LineEdit_C(width, 35, parent);
    field->setMaxLength(maxLength);
    if (placeholder)
        field->setPlaceholderText(QString::fromUtf8(placeholder));
    return field;
}

// Takes the two looks and the text style from the style sheets stored under the group name, so OK
// and Cancel differ by that name and the caption alone.
MyButtonAlphaBack *SharedButton(QWidget *parent, const char *group, const char *text)
{
    QSS_DataDriver *sheets = MMSCMibSingleton<QSS_DataDriver>::instance();
    auto *button = new MyButtonAlphaBack(parent, 1, false);
    button->setStyles(sheets->GetText(group, "enter"), sheets->GetText(group, "leave"));
    button->setTextStyle(sheets->GetText(group, "txt"));
    button->setText(QString::fromUtf8(text));
    button->setFixedSize(135, 40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A material card's "id": a number, or digits in a text.
int MaterialIdOf(const Json::Value &card)
{
    const Json::Value &id = ThisJsonCommon::Member(card, "id");
    if (id.isNumeric())
        return ThisJsonCommon::ToInt(id);
    bool ok = false;
    const int value = ThisJsonCommon::ToText(id).toInt(&ok);
    // 0 stands for "no usable id"; LoadMaterialForEdit asks for no detail then.
    return ok ? value : 0;
}

// The cached file of a picture address, or "" when the address would lead
// out of the picture folder or names no file there.
QString CachedPicture(const QString &folder, const QString &url)
{
    const QString relative = ThisUrlCommon::ToRelativePath(url);
    if (relative.isEmpty())
        return QString();
    const QString root = QDir::cleanPath(folder);
    // cleanPath resolves the ".." parts before the comparison: folder "/img/" with "../x.png"
    // becomes "/x.png" and is refused.
    const QString path = QDir::cleanPath(folder + relative);
    // The slash belongs to the test: without it "/img2/a.png" would pass as lying in "/img".
    if (!path.startsWith(root + "/"))
        return QString();
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace

FormUserUploadMatBase::FormUserUploadMatBase(QWidget *parent) : QWidget(parent), m_keyName(QString::fromUtf8(kKeyName))
{
}

// Must be called once from the constructor of the subclass, when its overrides are in force. The
// order matters: BuildFormRows has to set the shared fields and NewImageHandler the handler before
// the signals are connected, as the pointers are used without a null test.
void FormUserUploadMatBase::setupUi()
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);

    m_close = new My_button(1, this);
    m_close->setImage(":images/voqvr/item/v1_160707/btn_close.png");
    m_close->setCursor(Qt::PointingHandCursor);

    m_pictureBox = new QLabel(this);
    m_pictureBox->setFixedSize(kPictureBox, kPictureBox);
    m_pictureBox->setAlignment(Qt::AlignCenter);
    m_pictureBox->setStyleSheet("background:rgb(255,255,255);border:1px solid rgb(203,203,203);");

    QWidget *rows = BuildFormRows();

    m_mainGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_mainGrid);
    // The fixed rows take 33 + 25 + 96 = 154 pixels, so a form 594 high leaves 440 for row 1. Row
    // 3 stays empty in the grid and keeps the space for the two buttons placed by hand below.
    m_mainGrid->setRowMinimumHeight(0, 33);
    m_mainGrid->setRowStretch(1, 1);
    m_mainGrid->setRowMinimumHeight(2, 25);
    m_mainGrid->setRowMinimumHeight(3, 96);
    m_mainGrid->setColumnStretch(0, 0);
    m_mainGrid->setColumnStretch(1, 1);
    m_mainGrid->setColumnMinimumWidth(2, 30);
    m_mainGrid->setColumnMinimumWidth(3, kPictureBox);
    m_mainGrid->setColumnMinimumWidth(4, 30);
    m_mainGrid->addWidget(rows, 1, 1, Qt::AlignTop);
    m_mainGrid->addWidget(m_pictureBox, 1, 3, Qt::AlignTop);
    auto *line = new QWidget(this);
    line->setFixedHeight(1);
    ThisWidgetCommon::SetBackgroundColor(line, 228, 235, 241, 0);
    m_mainGrid->addWidget(line, 2, 0, 1, 5, Qt::AlignBottom);

    BuildHints();

    m_ok = SharedButton(this, "common_confirm_button", "确定");
    m_cancel = SharedButton(this, "common_cancel_button", "取消");

    // The handler is laid over the whole form and stays hidden until it is needed.
    m_imageHandler = NewImageHandler();
    m_imageHandler->setGeometry(0, 0, m_width, m_height);
    m_imageHandler->hide();

    m_close->move(m_width - m_close->width() - 10, 10);
    // With a width of 135 the buttons span x 251 to 386 and 462 to 597, so the pair is centred on
    // 424, close to the middle of a form 850 wide. A new button width needs new positions here.
    m_cancel->move(251, 524);
    m_ok->move(462, 524);
    // Widgets created later lie above earlier ones, and the handler came last; raising the buttons
    // puts them back on top of it.
    m_close->raise();
    RaiseLooseParts();
    m_cancel->raise();
    m_ok->raise();

    connect(m_ok, &MyButtonAlphaBack::clicked, this, &FormUserUploadMatBase::slot_btn_window_mbtn_ok_clicked);
    // Signal to signal: closing and cancelling need no work here and leave the form's content to
    // the next reload.
    connect(m_close, &My_button::clicked, this, &FormUserUploadMatBase::signal_close_clicked);
    connect(m_cancel, &MyButtonAlphaBack::clicked, this, &FormUserUploadMatBase::signal_close_clicked);
    connect(m_choosePicture, &QPushButton::clicked, this, &FormUserUploadMatBase::slot_qpb_choose_model_path_clicked);
    // Passes on the text of the chosen entry, because the node map is keyed by name. Index -1,
    // sent when the list is cleared, gives an empty text and so finds no node.
    connect(m_parentCategories, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { slot_qpb_choose_ctg_parent_type_changed(m_parentCategories->itemText(index)); });
    ConnectOwnParts();
}

QWidget *FormUserUploadMatBase::NewFormRows(std::initializer_list<int> columnWidths, int rowGap)
{
    // Sets m_formGrid, which AddFormRows fills, so it has to be called first.
    auto *rows = new QWidget(this);
    m_formGrid = new QGridLayout(rows);
    ThisWidgetCommon::ZeroGridLayout(m_formGrid);
    int column = 0;
    for (int width : columnWidths)
        m_formGrid->setColumnMinimumWidth(column++, width);
    // After the loop column is the number of widths given, so the column behind them takes the
    // spare width: three widths make it column 3.
    m_formGrid->setColumnStretch(column, 1);
    // Even rows hold fields and odd rows are gaps. Rows 0 to 18 make ten fields and nine gaps;
    // with a gap of 7 that is 10 x 35 + 9 x 7 = 413 pixels.
    for (int row = 0; row <= 18; ++row)
        m_formGrid->setRowMinimumHeight(row, row % 2 == 0 ? 35 : rowGap);
    return rows;
}

// Creates the fields but places none of them: the subclass does that with AddFormRows, so a field
// left out of its table would get no cell in the grid.
void FormUserUploadMatBase::BuildSharedFields(QWidget *rows, const FieldsLook &look)
{
    m_groups = new FormMyDialog_ComboBox_B(242, 35, rows);
    // Holds the chosen path as plain data and is hidden from the user; 32767 is the default limit
    // of a QLineEdit, so it adds no shorter one.
    m_picturePath = TextField(170, 32767, nullptr, look.picturePathParent);
    m_picturePath->setReadOnly(true);
    m_picturePath->hide();
    m_choosePicture = new QPushButton(QString::fromUtf8(look.pictureButtonText), look.picturePathParent);
    m_choosePicture->setFixedSize(look.pictureButtonSize);
    m_choosePicture->setCursor(Qt::PointingHandCursor);
    m_choosePicture->setStyleSheet(look.pictureButtonStyle);
    m_name = TextField(242, 50, nullptr, rows);
    m_name->setPlaceholderText(QString::fromUtf8("    请输入材质名称(最多%1字)").arg(50));
    m_number = TextField(242, 100, "    请输入材质编号", rows);
    m_styles = new FormMyDialog_ComboBox_B(242, 35, rows);
    m_subCategories = new FormMyDialog_ComboBox_B(115, 35, rows);
    m_parentCategories = new FormMyDialog_ComboBox_B(110, 35, rows);
    m_price = TextField(242, 15, "    请输入价格(数字)", rows);
    // The pattern has to fit the whole text, so digits can be typed but no sign or decimal point.
    // The validator belongs to the field and goes with it.
    m_price->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]+"), m_price));
    m_brand = TextField(look.brandWidth, 100, "    请输入品牌", rows);
    m_link = TextField(242, 100, "    请输入链接", rows);
}

// Puts both category boxes into one widget of the common 242 x 35 size, so they fill a single
// cell. They take 110 + 115 = 225 pixels, and the stretch keeps the other 17 between them.
QWidget *FormUserUploadMatBase::BuildCategoryPair(QWidget *rows)
{
    auto *categories = new QWidget(rows);
    categories->setFixedSize(242, 35);
    auto *pair = new QHBoxLayout(categories);
    ThisWidgetCommon::ZeroBoxLayout(pair);
    pair->addWidget(m_parentCategories, 0, Qt::AlignLeft);
    pair->addStretch(1);
    pair->addWidget(m_subCategories, 0, Qt::AlignRight);
    return categories;
}

// The mark goes to column 0 in any case; just the label and input columns differ between callers.
// The red mark is for show, while the actual checks are in FirstFailedCheck.
void FormUserUploadMatBase::AddFormRows(QWidget *rows, std::initializer_list<FormRow> table, int labelColumn,
                                        int inputColumn)
{
    for (const FormRow &r : table) {
        if (r.required)
            m_formGrid->addWidget(RequiredMark(rows), r.row, 0, Qt::AlignRight | Qt::AlignVCenter);
        m_formGrid->addWidget(RowLabel(r.label, rows), r.row, labelColumn, Qt::AlignLeft | Qt::AlignVCenter);
        m_formGrid->addWidget(r.input, r.row, inputColumn, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void FormUserUploadMatBase::Slot_ReloadThisUI(QString ui_key_name, QString str_json)
{
    if (ui_key_name != m_keyName)
        return;
    // The reset comes before the argument is looked at, so an empty or unknown argument leaves a
    // blank form for a new material.
    ResetForm();
    if (str_json.isEmpty())
        return;
    const QString groupInfo = QString::fromUtf8(kGroupInfo);
    const QString modifyMode = QString::fromUtf8(kModifyMode);
    // The length test asks for something behind the prefix. "/groupInfo/" has 11 characters, so
    // the JSON text starts at position 11; the prefix alone selects nothing.
    if (str_json.length() > groupInfo.length() && str_json.startsWith(groupInfo))
        SelectGroupFromJson(str_json.mid(groupInfo.length()));
    else if (str_json.length() > modifyMode.length() && str_json.startsWith(modifyMode))
        LoadMaterialForEdit(str_json.mid(modifyMode.length()));
}

// Brings back the state for a new material. The mode, the id and the request are cleared along
// with the fields, as a leftover m_editMode would turn the next upload into an update.
void FormUserUploadMatBase::ResetForm()
{
    m_editMode = false;
    m_materialId = 0;
    m_request.clear();
    ThisImageCommon::SetLabelSquarePicture(m_pictureBox, kPictureBox, kPictureBox, ":images/voqvr/other/bg_no_pic.png");
    m_groups->clear();
    m_picturePath->clear();
    m_name->clear();
    m_number->clear();
    m_styles->setCurrentIndex(0);
    m_subCategories->setCurrentIndex(0);
    m_price->clear();
    m_brand->clear();
    m_link->clear();
    ResetSizes();
    m_imageHandler->hide();
    // Last, because it fills the boxes again. It does not empty m_groups itself, so calling it
    // without the clear() above would list the groups twice.
    LoadChoiceLists();
}

void FormUserUploadMatBase::LoadChoiceLists()
{
    Voq_VR_DataDriver *driver = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
    driver->GetMyMaterialGroupNames(&m_groupIds, &m_groupNames);
    m_styleIds.clear();
    m_styleNames.clear();
    driver->GetFilterNames(&m_styleIds, &m_styleNames, Voq_VR_DataDriver::FilterMaterialStyles);
    m_styles->clear();
    m_groups->addItems(m_groupNames);
    m_styles->addItems(m_styleNames);
    m_styles->setCurrentIndex(0);

    // The nodes belong to the driver's category tree and are just borrowed here; the map is built
    // anew on each reload.
    m_parentCategoryNodes.clear();
    m_parentCategoryNames.clear();
    MenuItemDataModel *root = driver->GetMatCtgRoot();
    std::list<MenuItemDataModel *> topLevel;
    if (root)
        root->GetChildren(topLevel);
    // The parent choices are the children of the first top-level node, not the top-level nodes
    // themselves. An empty or missing tree leaves just the blank entry.
    if (!topLevel.empty() && topLevel.front()) {
        std::list<MenuItemDataModel *> candidates;
        topLevel.front()->GetChildren(candidates);
        for (MenuItemDataModel *node : candidates) {
            if (!node || (node->GetType() != 0 && node->GetType() != 2))
                continue;
            m_parentCategoryNodes.insert(node->GetName(), node);
            m_parentCategoryNames.append(node->GetName());
        }
    }
    // The blank entry stands for "nothing chosen": it has no node, so the sub-category list stays
    // empty and FirstFailedCheck refuses the form.
    m_parentCategoryNames.prepend(" ");
    // The map is already filled at this point, since clear() and addItems() send index changes
    // that look names up in it.
    m_parentCategories->clear();
    m_parentCategories->addItems(m_parentCategoryNames);
    m_parentCategories->setCurrentIndex(0);
    m_subCategories->clear();
}

// Rebuilds the sub-category list for the parent of this name. It starts from empty lists each
// time, so calling it twice for one parent does no harm.
void FormUserUploadMatBase::slot_qpb_choose_ctg_parent_type_changed(QString text)
{
    ParentCategoryChosen(text);
    m_subCategories->clear();
    m_subCategoryNodes.clear();
    m_subCategoryNames.clear();
    MenuItemDataModel *parent = m_parentCategoryNodes.value(text, nullptr);
    if (!parent)
        return;
    std::list<MenuItemDataModel *> children;
    parent->GetChildren(children);
    for (MenuItemDataModel *node : children) {
        if (!node || node->GetType() != 2)
            continue;
        m_subCategoryNodes.insert(node->GetName(), node);
        m_subCategoryNames.append(node->GetName());
    }
    // A blank first entry again, so that picking a parent alone does not pick a sub-category.
    m_subCategoryNames.prepend(" ");
    const int other = m_subCategoryNames.indexOf(QString::fromUtf8(kOther));
    // The catch-all entry goes to the end: blank, "其他", A, B has it at index 1 and becomes blank,
    // A, B, "其他".
    if (other >= 0)
        m_subCategoryNames.move(other, m_subCategoryNames.size() - 1);
    m_subCategories->addItems(m_subCategoryNames);
    m_subCategories->setCurrentIndex(0);
}

void FormUserUploadMatBase::SelectGroupFromJson(const QString &json)
{
    Json::Value group;
    if (!ThisJsonCommon::ParseObject(json, &group)) {
        LogWarn(QString::fromLatin1(metaObject()->className()) + "::SelectGroupFromJson:not a group " + SessionSecrets::Masked(json));
        return;
    }
    const int index = m_groups->findText(ThisJsonCommon::ToText(ThisJsonCommon::Member(group, "name")));
    // Index 0 is selected already after the list was filled, and -1 means the group is not in the
    // list; in both cases the first entry stays.
    if (index > 0)
        m_groups->setCurrentIndex(index);
}

void FormUserUploadMatBase::LoadMaterialForEdit(const QString &json)
{
    m_editMode = true;
    Json::Value card;
    if (!ThisJsonCommon::ParseObject(json, &card)) {
        LogWarn(QString::fromLatin1(metaObject()->className()) + "::LoadMaterialForEdit:not a material " + SessionSecrets::Masked(json));
        return;
    }
    m_materialId = MaterialIdOf(card);

    const int albumId = MMSCMibSingleton<Cache_DataDriver>::instance()->GetCurrentAlbumId();
    // Looks the map up backwards, from the id of the current album to its group name; an unknown
    // id gives an empty name, and the first group stays selected.
    const int groupIndex = m_groups->findText(m_groupIds.key(albumId, QString()));
    if (groupIndex > 0)
        m_groups->setCurrentIndex(groupIndex);

    UiDriverManager::ApiStartLoading();
    QMap<QString, QString> detail;
    // An id of 0 skips the request, and detail stays empty.
    const bool found = m_materialId > 0
                       && MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetMaterialDetail(m_materialId, &detail);
    if (found) {
        m_name->setText(detail.value("mat_name"));
        m_number->setText(detail.value("mat_number"));
        // A style that is not in the list gives index -1 and thus an empty text, so
        // FirstFailedCheck asks for a new choice before saving.
        m_styles->setCurrentIndex(m_styles->findText(detail.value("style")));
        SelectCategoryByName(detail.value("ctg"));
        m_price->setText(detail.value("price"));
        m_brand->setText(detail.value("brand"));
        m_link->setText(detail.value("click_url"));
        ShowSizes(detail);
    }
    UiDriverManager::ApiCloseLoading();
    // Done even without the detail: the address from it is empty then, and the card's own
    // "file_name" is the one left to try. The picture path field is not filled, which is why the
    // check allows an empty one in edit mode.
    ShowMaterialPicture(detail.value("file_url"), ThisJsonCommon::ToText(ThisJsonCommon::Member(card, "file_name")));
}

void FormUserUploadMatBase::ShowMaterialPicture(const QString &fileUrl, const QString &fileName)
{
    const QString folder = UserConfig().imagesDir;
    QStringList files;
    // The address from the detail is tried first and the card's name second; those without a
    // cached file drop out here, and nothing is downloaded.
    for (const QString &url : {fileUrl, fileName}) {
        const QString file = CachedPicture(folder, url);
        if (!file.isEmpty())
            files << file;
    }
    ShowFirstPicture(files);
}

// Tries the files one after another. Each call takes one off the list and hands the rest to the
// callback, so the chain ends with a picture shown or, once the list is empty, with the default
// picture.
void FormUserUploadMatBase::ShowFirstPicture(QStringList files)
{
    if (files.isEmpty()) {
        ThisImageCommon::SetLabelPicture(m_pictureBox, kPictureBox, kPictureBox, kDefaultAlbumPicture, false, false,
                                         true, false);
        return;
    }
    // Read and decoded off the GUI thread; one that is no picture hands on
    // to the next.
    const QString file = files.takeFirst();
    LabelPictureLoader::Show(m_pictureBox, kPictureBox, kPictureBox, file, LabelPictureLoader::Fitted(true, true, false),
                             [this, files](bool shown) {
                                 if (!shown)
                                     ShowFirstPicture(files);
                             });
}

void FormUserUploadMatBase::SelectCategoryByName(const QString &name)
{
    const QString parent = MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetParentCategoryName(name);
    m_parentCategories->setCurrentIndex(m_parentCategories->findText(parent));
    // Called directly as well, since setCurrentIndex sends no signal when the parent is already
    // selected. The sub-category list must be in place before the name is searched in it.
    slot_qpb_choose_ctg_parent_type_changed(parent);
    const int index = m_subCategories->findText(name);
    // An unknown name falls back to the blank entry at 0, so the user has to choose again before
    // saving.
    m_subCategories->setCurrentIndex(index >= 0 ? index : 0);
}

void FormUserUploadMatBase::slot_btn_window_close_clicked()
{
    emit signal_close_clicked();
}

// Returns the message of the first rule that fails, or an empty text when the form can be sent.
// The order of the tests decides which message comes up when several fields are wrong.
QString FormUserUploadMatBase::FirstFailedCheck() const
{
    if (m_name->text().simplified().isEmpty())
        return QString::fromUtf8("请填入有效的材质名称");
    // An edit may go without a new picture; a new material may not.
    if (m_picturePath->text().isEmpty() && !m_editMode)
        return QString::fromUtf8("请选择有效的材质图片文件");
    if (m_styles->currentText().simplified().isEmpty())
        return QString::fromUtf8("请选择有效的风格");
    if (m_subCategories->currentText().simplified().isEmpty())
        return QString::fromUtf8("请选择有效的分类");
    const QString link = m_link->text().simplified();
    if (!link.isEmpty() && !QUrl(link).isValid())
        return QString::fromUtf8("无效的详情链接");
    // The scheme is tested for containing "http", so https passes as well, while a link typed
    // without a scheme is refused here.
    if (!link.isEmpty() && !QUrl(link).scheme().contains("http"))
        return QString::fromUtf8("详情链接要包含http");
    return QString();
}

void FormUserUploadMatBase::FillRequestMap()
{
    // Starts from an empty map, so the "mat_id" of an earlier edit cannot end up in an upload.
    m_request.clear();
    m_request.insert("mat_name", m_name->text().simplified());
    // The path is not passed through simplified() like the typed texts: folding double spaces
    // could make it name another file.
    m_request.insert("mat_path", m_picturePath->text());
    // The ids are looked up by the shown name and sent as text; a name that is not in the map goes
    // out as 0.
    m_request.insert("mat_group", QString::number(m_groupIds.value(m_groups->currentText(), 0)));
    m_request.insert("mat_style", QString::number(m_styleIds.value(m_styles->currentText(), 0)));
    MenuItemDataModel *category = m_subCategoryNodes.value(m_subCategories->currentText(), nullptr);
    m_request.insert("mat_ctg", QString::number(category ? category->GetId() : 0));
    m_request.insert("mat_number", m_number->text().simplified());
    m_request.insert("mat_price", m_price->text().simplified());
    m_request.insert("mat_band", m_brand->text().simplified());
    m_request.insert("mat_url", m_link->text().simplified());
    // After the clear() above, as the subclass adds its size fields to the same map.
    FillSizes();
}

void FormUserUploadMatBase::slot_btn_window_mbtn_ok_clicked()
{
    const QString failed = FirstFailedCheck();
    if (!failed.isEmpty()) {
        MMSCMibSingleton<UiDriverManager>::instance()->Slot_show_msg_notice_for_mat(failed, false);
        return;
    }
    FillRequestMap();
    // The request is complete before the form closes. The map and m_editMode are read again after
    // this signal, so a slot connected to it must not reload the form, which would clear both.
    emit signal_close_clicked();
    Voq_VR_DataDriver *driver = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
    if (!m_editMode) {
        driver->ApiUploadMatToGroup(m_request);
        return;
    }
    // Just an update carries the id; the rest of the map is built alike for both requests.
    m_request.insert("mat_id", QString::number(m_materialId));
    driver->ApiUpdateMaterial(m_request);
}

void FormUserUploadMatBase::slot_qpb_choose_model_path_clicked()
{
    // Only starts the choice. The path comes back through a signal of the handler that the
    // subclass connects in ConnectOwnParts.
    m_imageHandler->ChoosePicture(this);
}
