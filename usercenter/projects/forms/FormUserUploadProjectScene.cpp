#include "usercenter/projects/forms/FormUserUploadProjectScene.h"

#include "app/FileLogger.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisFileCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "drivers/settings/QSS_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "usercenter/projects/cards/MyProjectListView_RowItem.h"
#include "usercenter/projects/forms/IntPopupModelUploadEditor_AddedPic.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTextCodec>

using namespace ThisJsonCommon;

namespace {

const int kSpaceList = 187;
const int kStyleList = 189;
const int kTypeList = 190;
const int kCityList = 672;
const char kLabelStyle[] = "color:rgb(118,118,118);font:14px;";

QString Simplified(const QLineEdit *edit)
{
    return edit->text().simplified();
}

} // namespace

FormUserUploadProjectScene::FormUserUploadProjectScene(QWidget *parent)
    : QWidget(parent), form_key(QStringLiteral("FormUserUploadProjectScene"))
{
    setupUi();
}

void FormUserUploadProjectScene::setupUi()
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    setFixedSize(form_w, form_h);
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    layout->setRowMinimumHeight(0, 60);
    layout->setRowMinimumHeight(2, 269);
    layout->setRowMinimumHeight(3, 186);
    for (int row = 0; row < 4; ++row)
        layout->setRowStretch(row, 0);
    layout->setRowStretch(4, 1);

    auto *title = new QLabel(QStringLiteral("上架到VR场景库"), this);
    title->setStyleSheet("color:rgb(118,118,118);font:18px;");
    layout->addWidget(title, 0, 0, Qt::AlignCenter);

    auto *line = new QWidget(this);
    line->setFixedHeight(1);
    ThisWidgetCommon::SetBackgroundColor(line, 228, 235, 241, 0);
    layout->addWidget(line, 1, 0);

    auto *fields = new QWidget(this);
    fields->setFixedSize(522, 269);
    layout->addWidget(fields, 2, 0);
    int counter = 0;
    const QStringList names = {QStringLiteral("名称"), QStringLiteral("空间"), QStringLiteral("风格"),
                               QStringLiteral("类型"), QStringLiteral("城市"), QStringLiteral("规格"),
                               QStringLiteral("场景价格")};
    for (const QString &name : names) {
        auto *label = new QLabel(name, fields);
        label->setStyleSheet(kLabelStyle);
        label->adjustSize();
        QPoint at(124, counter * 46 + 35);
        if (name == QStringLiteral("风格") || name == QStringLiteral("城市"))
            at = QPoint(303, (counter - 1) * 46 + 35);
        else
            ++counter;
        if (name == QStringLiteral("场景价格"))
            at.rx() -= 30;
        label->move(at);
        if (name == QStringLiteral("城市"))
            continue;
        auto *mark = new QLabel(QStringLiteral("*"), fields);
        mark->setStyleSheet("color:rgb(255,0,0);font:14px;");
        mark->adjustSize();
        mark->move(at.x() - 12, at.y() + 2);
    }

    le_name = new FormMyDialog_LineEdit_C(280, 35, fields);
    le_name->move(160, 30);
    le_name->setMaxLength(50);
    le_name->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[一-龥_a-zA-Z0-9_]{4,20}")), le_name));
    le_name->setPlaceholderText(QStringLiteral("    请输入上架场景的名字(中英文数字4-20位)"));

    cb_space = new FormMyDialog_ComboBox_C(100, 35, fields);
    cb_space->move(160, 75);
    cb_style = new FormMyDialog_ComboBox_C(100, 35, fields);
    cb_style->move(339, 75);
    cb_type = new FormMyDialog_ComboBox_C(100, 35, fields);
    cb_type->move(160, 123);
    cb_city = new FormMyDialog_ComboBox_C(100, 35, fields);
    cb_city->move(339, 123);

    const QRegularExpression digits(QStringLiteral("[0-9]+"));
    le_width = new FormMyDialog_LineEdit_C(100, 35, fields);
    le_width->move(160, 167);
    le_width->setMaxLength(8);
    le_width->setValidator(new QRegularExpressionValidator(digits, le_width));
    le_width->setPlaceholderText(QStringLiteral("    开间"));
    le_depth = new FormMyDialog_LineEdit_C(100, 35, fields);
    le_depth->move(290, 167);
    le_depth->setMaxLength(8);
    le_depth->setValidator(new QRegularExpressionValidator(digits, le_depth));
    le_depth->setPlaceholderText(QStringLiteral("    进深"));
    for (const QPoint &at : {QPoint(264, 193), QPoint(395, 193)}) {
        // The unit strip has two equal frames (the material forms' unit is a
        // two-frame button); the field shows one.
        auto *unit = new QWidget(fields);
        ThisWidgetCommon::SetBackgroundPixmap(unit, ":images/voqvr/item/v1_160707/ic_unit_mm.png", 0, false);
        unit->setFixedSize(22, 16);
        unit->move(at);
    }
    le_price = new FormMyDialog_LineEdit_C(280, 35, fields);
    le_price->move(160, 212);
    le_price->setMaxLength(10);
    le_price->setValidator(new QRegularExpressionValidator(digits, le_price));
    le_price->setPlaceholderText(QStringLiteral("    请输入售卖价格"));

    auto *pictures = new QWidget(this);
    pictures->setFixedSize(522, 186);
    layout->addWidget(pictures, 3, 0);
    added_pics = new IntPopupModelUploadEditor_AddedPic(pictures);
    added_pics->move(72, 0);

    QSS_DataDriver *qss = MMSCMibSingleton<QSS_DataDriver>::instance();
    mbtn_ok = new MyButtonAlphaBack(this, 1, false);
    mbtn_ok->setStyles(qss->GetText("common_confirm_button", "enter"), qss->GetText("common_confirm_button", "leave"));
    mbtn_ok->setTextStyle(qss->GetText("common_confirm_button", "txt"));
    mbtn_ok->setFixedSize(135, 40);
    mbtn_ok->setText(QStringLiteral("确定"));
    mbtn_ok->move(300, 536);
    mbtn_ok->raise();
    mbtn_cancel = new MyButtonAlphaBack(this, 1, false);
    mbtn_cancel->setStyles(qss->GetText("common_cancel_button", "enter"), qss->GetText("common_cancel_button", "leave"));
    mbtn_cancel->setTextStyle(qss->GetText("common_cancel_button", "txt"));
    mbtn_cancel->setFixedSize(135, 40);
    mbtn_cancel->setText(QStringLiteral("取消"));
    mbtn_cancel->move(89, 536);
    mbtn_cancel->raise();
    mbtn_window_close = new My_button(1, this);
    mbtn_window_close->setImage(":images/voqvr/item/v1_160707/btn_close.png");
    mbtn_window_close->move(form_w - mbtn_window_close->width() - 10, 10);
    mbtn_window_close->raise();

    connect(mbtn_window_close, &My_button::clicked, this, &FormUserUploadProjectScene::signal_close_clicked);
    connect(mbtn_cancel, &MyButtonAlphaBack::clicked, this, &FormUserUploadProjectScene::signal_close_clicked);
    connect(mbtn_ok, &MyButtonAlphaBack::clicked, this, &FormUserUploadProjectScene::slot_btn_window_mbtn_ok_clicked);
}

void FormUserUploadProjectScene::LoadAttributeCombo(QMap<QString, int> &ids, int key, QComboBox *box)
{
    if (ids.isEmpty()) {
        std::string text;
        MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetSceneFilterJson(key, text);
        Json::Value list;
        QStringList names;
        if (Parse(text, &list) && list.isArray()) {
            for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
                const QString name = GetString(list[i], "name");
                ids.insert(name, GetInt(list[i], "id"));
                names << name;
            }
        }
        if (key == kCityList) {
            ids.insert(QStringLiteral(" "), 0);
            names.prepend(QStringLiteral(" "));
        }
        const QString other = QStringLiteral("其他");
        if (names.removeAll(other) > 0)
            names << other;
        box->addItems(names);
    }
    box->setCurrentIndex(0);
}

void FormUserUploadProjectScene::LoadAttributeCombos()
{
    LoadAttributeCombo(space_ids, kSpaceList, cb_space);
    LoadAttributeCombo(style_ids, kStyleList, cb_style);
    LoadAttributeCombo(type_ids, kTypeList, cb_type);
    LoadAttributeCombo(city_ids, kCityList, cb_city);
}

void FormUserUploadProjectScene::ResetForm()
{
    params.clear();
    plan_loaded = false;
    le_name->clear();
    le_width->clear();
    le_depth->clear();
    le_price->clear();
    added_pics->ClearPictures();
    LoadAttributeCombos();
}

void FormUserUploadProjectScene::Slot_ReloadThisUI(QString ui_key_name, QString str_json)
{
    if (ui_key_name != form_key)
        return;
    // A plan still being read is for an earlier opening: its answer is dropped.
    ++reload_serial;
    plan_pending = false;
    ResetForm();
    if (str_json.isEmpty())
        return;
    const QStringList parts = str_json.split(QLatin1Char('|'));
    int a = 0;
    int b = 0;
    if (parts.size() > 1) {
        a = parts.at(0).toInt();
        b = parts.at(1).toInt();
    }
    if (a < 1) {
        LoadStandardPlan(b);
        return;
    }
    Json::Value plan;
    if (!MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetCustomPlanFiles(a, b, plan))
        return;
    plan_json = plan;
    params.insert(QStringLiteral("source"), QStringLiteral("2"));
    ShowPlanLoaded();
}

void FormUserUploadProjectScene::LoadStandardPlan(int row)
{
    const quint64 serial = reload_serial;
    plan_pending = true;
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->ReadMyProjectSceneByRow(
        this, row, [this, serial](const StringMap &row) {
            if (serial != reload_serial)
                return;
            plan_pending = false;
            ShowStandardPlan(row);
        });
}

void FormUserUploadProjectScene::ShowStandardPlan(const StringMap &row)
{
    Json::Value plan;
    if (!ParseObject(row.value(QStringLiteral("expand_json")), &plan))
        return;
    plan_json = plan;
    params.insert(QStringLiteral("source"), QStringLiteral("3"));
    cb_style->setCurrentIndex(
        cb_style->findText(GetString(plan_json, "planStyle"), Qt::MatchExactly | Qt::MatchCaseSensitive));
    // A picture the player wrote relative to its folder is read from there,
    // as the plan cards show it.
    const QString img = MyProjectListView_RowItem::PlanPicturePath(GetString(plan_json, "img"));
    added_pics->SetLocalPictures(QStringList{img});
    ShowPlanLoaded();
}

void FormUserUploadProjectScene::ShowPlanLoaded()
{
    plan_loaded = true;
    le_name->setText(GetString(plan_json, "planName"));
}

void FormUserUploadProjectScene::slot_btn_window_close_clicked()
{
    emit signal_close_clicked();
}

void FormUserUploadProjectScene::slot_qpb_choose_model_path_clicked()
{
}

QString FormUserUploadProjectScene::CheckInput() const
{
    const int nameLength = Simplified(le_name).size();
    if (nameLength < 4 || nameLength > 20)
        return QStringLiteral("请填入有效的名称(4-20个字符)");
    const auto inRange = [](const QLineEdit *edit) {
        const int value = edit->text().toInt();
        return !edit->text().isEmpty() && value >= 0 && value <= 10000;
    };
    if (!inRange(le_width))
        return QStringLiteral("请填入有效的开间尺寸(0-10000)");
    if (!inRange(le_depth))
        return QStringLiteral("请填入有效的进深尺寸(0-10000)");
    if (le_price->text().isEmpty() || le_price->text().toInt() < 0)
        return QStringLiteral("请填入有效的场景价格");
    if (added_pics->GetPicturePaths().size() < 3)
        return QStringLiteral("请选择附加缩略图(至少一张)");
    return QString();
}

void FormUserUploadProjectScene::ShowError(const QString &text)
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_show_msg_notice(text, false);
}

QString FormUserUploadProjectScene::WriteStandardPlanConfig(const QString &plan_path, const QString &frdl_path,
                                                            qint64 seconds)
{
    Json::Value config(Json::objectValue);
    config["NB"] = ThisFileCommon::ReadTextFile(plan_path).toStdString();
    QString frandle;
    if (!frdl_path.isEmpty())
        frandle = QString::fromLatin1(GbkCodec()->fromUnicode(ThisFileCommon::ReadTextFile(frdl_path)).toBase64());
    config["FR"] = frandle.toStdString();
    const QString folder = UserConfig().tempImagesDir;
    QDir().mkpath(folder);
    const QString path = folder + QString("/%1.json").arg(seconds);
    ThisFileCommon::WriteTextFile(path, QString::fromStdString(Styled(config)));
    return path;
}

bool FormUserUploadProjectScene::PutStandardPlanFields()
{
    UiDriverManager::ApiStartLoading();
    const QString file = WriteStandardPlanConfig(GetString(plan_json, "planPath"), GetString(plan_json, "frdlPath"),
                                                 QDateTime::currentSecsSinceEpoch());
    QString address;
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiUploadSceneCFile(file, &address);
    params.insert(QStringLiteral("configUrl"), address);
    UiDriverManager::ApiCloseLoading();
    if (address.isEmpty()) {
        ShowError(QStringLiteral("文件上传错误！"));
        return false;
    }
    const Json::Value &attribute = Member(plan_json, "attribute");
    const Json::Value &sceneInfo = Member(attribute, "sceneInfo");
    const QString uri = GetString(sceneInfo, "ue4Uri");
    params.insert(QStringLiteral("ue4Uri"), uri);
    MMSCMibSingleton<FileLogger>::instance()->Log(QStringLiteral("FormUserUploadProjectScene:ue4Uri=%1").arg(uri), 2);
    qint64 length = GetInt64(sceneInfo, "ue4Length");
    if (length < 1) {
        const QFileInfo package(GetString(attribute, "localFilePath"));
        length = package.isFile() ? package.size() : 0;
    }
    params.insert(QStringLiteral("ue4Length"), QString::number(length));
    params.insert(QStringLiteral("frandleRelId"), QString::number(GetInt64(plan_json, "timeID")));
    return true;
}

void FormUserUploadProjectScene::PutCustomPlanFields()
{
    params.insert(QStringLiteral("ue4Uri"), GetString(plan_json, "ue4FileAddr"));
    params.insert(QStringLiteral("ue4Length"), QString::number(GetInt64(plan_json, "ue4Length")));
    params.insert(QStringLiteral("configUrl"), GetString(plan_json, "planConfigAddr"));
    params.insert(QStringLiteral("frandleRelId"), QString::number(GetInt64(plan_json, "id")));
}

QString FormUserUploadProjectScene::AttributeObjectText(int attribute_id, int item_id)
{
    return QStringLiteral("{\"id\":0,\"modelId\":0,\"attributeId\":%1,\"attributeItemId\":%2,\"userId\":1,"
                          "\"userName\":\"Quorvan中国\",\"createDate\":null,\"modifiedDate\":null,\"type\":0,"
                          "\"name\":null,\"basicId\":0}")
        .arg(attribute_id)
        .arg(item_id);
}

QString FormUserUploadProjectScene::AttributeListText(int space_id, int style_id, int city_id)
{
    QString text = "[" + AttributeObjectText(kSpaceList, space_id) + ",\t" + AttributeObjectText(kStyleList, style_id);
    if (city_id > 0)
        text += "," + AttributeObjectText(kCityList, city_id);
    return text + "]";
}

void FormUserUploadProjectScene::slot_btn_window_mbtn_ok_clicked()
{
    const QString refusal = CheckInput();
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        return;
    }
    if (!plan_loaded) {
        // Nothing of this opening's plan was read: publishing now would send
        // another plan's files.
        LogWarn(QStringLiteral("FormUserUploadProjectScene: no plan loaded, nothing published"));
        ShowError(QStringLiteral("上架场景失败，请重试。"));
        return;
    }
    params.insert(QStringLiteral("name"), Simplified(le_name));
    params.insert(QStringLiteral("width"), Simplified(le_width));
    params.insert(QStringLiteral("length"), Simplified(le_depth));
    params.insert(QStringLiteral("price"), Simplified(le_price));
    if (params.value(QStringLiteral("source")) == QLatin1String("3")) {
        if (!PutStandardPlanFields())
            return;
    } else {
        PutCustomPlanFields();
    }
    params.insert(QStringLiteral("createdId"),
                  QString::number(MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId()));
    params.insert(QStringLiteral("attributeValueListJson"),
                  AttributeListText(space_ids.value(cb_space->currentText(), 0),
                                    style_ids.value(cb_style->currentText(), 0),
                                    city_ids.value(cb_city->currentText(), 0)));
    img_params.clear();
    img_params.insert(QStringLiteral("addImgs"), added_pics->GetPicturePaths());

    UiDriverManager::ApiStartLoading();
    const bool saved = MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiRoomSave(params, img_params);
    UiDriverManager::ApiCloseLoading();
    if (!saved) {
        ShowError(QStringLiteral("上架场景失败，请重试。"));
        return;
    }
    emit signal_close_clicked();
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    hub->Slot_GenericReloadUIByKeyName(QStringLiteral("MyProjectPageCustomGroupItems"), QStringLiteral("2"));
    hub->Slot_show_msg_notice_for_mat(QStringLiteral("您上架的场景已经进入审核状态，我们会尽快完成审核。"));
}

QString FormUserUploadProjectScene::BuildPlanMaterialList(QString plan_path)
{
    Json::Value plan;
    if (!Parse(ThisFileCommon::ReadTextFile(plan_path), &plan) || !plan.isObject())
        return QString();
    const Json::Value &list = Member(plan, "materialList");
    if (!list.isArray() || list.empty())
        return QString();
    QStringList ids;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i)
        ids << QString::number(GetInt64(list[i], "id"));
    Voq_VR_DataDriver *driver = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
    driver->ApiGetMaterialsByIds(ids.join(QLatin1Char(',')));
    Json::Value materials(Json::arrayValue);
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        Json::Value material;
        driver->GetMaterialJson(ids.at(int(i)), material);
        Json::Value entry(Json::objectValue);
        entry["id"] = Json::Int64(GetInt64(list[i], "id"));
        entry["name"] = GetString(list[i], "name").toStdString();
        entry["downloadUrl"] = GetString(material, "materialAddress").toStdString();
        entry["category"] = GetInt(material, "category");
        entry["versionNo"] = GetString(material, "versionNo").toStdString();
        materials.append(entry);
    }
    plan["materialList"] = materials;
    return QString::fromStdString(Styled(plan));
}
