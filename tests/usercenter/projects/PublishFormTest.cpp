// The scene publishing form against the stand-in: loading a custom ("5|12")
// and a standard ("0|7") plan, the checks in their order, the standard plan's
// configuration file and its upload, the roomSave form field by field, the
// attribute list text, a publish after a failed load, and the material list
// of a plan file.
#include "usercenter/projects/PlanCardsFixture.h"

#include "app/UserConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "platform-sim/FrandleState.h"
#include "platform-sim/SimRoles.h"
#include "usercenter/projects/forms/FormUserUploadProjectScene.h"
#include "usercenter/projects/forms/IntPopupModelUploadEditor_AddedPic.h"
#include "usercenter/projects/forms/IntPopupModelUploadEditor_AddedPic_Item.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"

#include <QComboBox>
#include <QImage>
#include <QTextCodec>

namespace {

const char kPublishKey[] = "FormUserUploadProjectScene";
const std::string kRoomSave = std::string(sim::kRoom) + "room/roomSave";

class PublishFormTest : public PlanCardsTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PlanCardsTest::SetUp());
        ASSERT_TRUE(driver->ApiGetSceneQueryParams());
        {
            std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
            sim::SimToolProject project;
            project.id = 5;
            project.userId = 1001;
            project.proName = "小户型";
            project.downloadAddress = server->origin() + "/static/frandle/5.pak";
            project.downloadFileSize = 4321;
            sim::SimPlan plan;
            plan.id = 12;
            plan.planName = "小户型客厅";
            plan.coverPhotoAddr = server->origin() + "/static/plans/12.jpg";
            plan.materials = "12";
            plan.planConfigAddr = server->origin() + "/static/plans/12.json";
            project.plans.push_back(plan);
            server->sim().area<sim::FrandleState>().projects.push_back(project);
        }
        ASSERT_NO_FATAL_FAILURE(ListProjects());
        form = std::make_unique<FormUserUploadProjectScene>(nullptr);
        QObject::connect(form.get(), &FormUserUploadProjectScene::signal_close_clicked, &context,
                         [this] { ++closes; });
        QObject::connect(hub, &UiDriverManager::Signal_GenericReloadUIByKeyName, &context,
                         [this](QString key, QString text) { reloads << key + "=" + text; });
        picture = home.path() + "/pic.png";
        QImage image(80, 60, QImage::Format_RGB32);
        image.fill(Qt::green);
        ASSERT_TRUE(image.save(picture));
    }
    void TearDown() override
    {
        form.reset();
        PlanCardsTest::TearDown();
    }
    // Valid input over what the load put in.
    void FillValid()
    {
        form->NameEdit()->setText("小户型客厅方案");
        form->WidthEdit()->setText("3600");
        form->DepthEdit()->setText("4200");
        form->PriceEdit()->setText("99");
        if (form->AddedPictures()->GetPicturePaths() == "||")
            form->AddedPictures()->SetLocalPictures({picture});
    }
    std::vector<sim::RecordedRequest> Saves() { return server->sim().requestsTo(kRoomSave); }
    // A plan the player saved with the test's picture by its whole path; its row id.
    int SavePlanWithPicture(const char *createTime, const char *name)
    {
        Json::Value plan(Json::objectValue);
        plan["createTime"] = createTime;
        plan["planName"] = QStringToGbk(QString::fromUtf8(name));
        plan["account"] = l2->GetAccount().toStdString();
        plan["img"] = picture.toStdString();
        return SavePlayerPlan(plan);
    }
    // The id of a filter list's entry by name.
    int IdOf(int key, const QString &name)
    {
        std::string text;
        driver->GetSceneFilterJson(key, text);
        Json::Value list;
        ThisJsonCommon::Parse(text, &list);
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            if (ThisJsonCommon::GetString(list[i], "name") == name)
                return ThisJsonCommon::GetInt(list[i], "id");
        }
        return 0;
    }

    std::unique_ptr<FormUserUploadProjectScene> form;
    int closes = 0;
    QStringList reloads;
    QString picture;
};

TEST_F(PublishFormTest, TheChecksStopAtTheFirstRefusal)
{
    form->Slot_ReloadThisUI(kPublishKey, "5|12");
    ASSERT_TRUE(form->PlanLoaded());
    EXPECT_EQ(form->NameEdit()->text(), "小户型客厅");
    EXPECT_EQ(form->Params().value("source"), "2");
    const struct
    {
        const char *label;
        std::function<void()> change;
        const char *refusal;  // null: it passes and the scene is saved
    } cases[] = {
        {"name of 3", [this] { form->NameEdit()->setText("  abc  "); }, "请填入有效的名称(4-20个字符)"},
        {"name of 21", [this] { form->NameEdit()->setText(QString(21, 'a')); }, "请填入有效的名称(4-20个字符)"},
        {"name of 4 after trimming", [this] { form->NameEdit()->setText("  ab  cd "); }, nullptr},
        {"width empty", [this] { form->WidthEdit()->setText(""); }, "请填入有效的开间尺寸(0-10000)"},
        {"width 10001", [this] { form->WidthEdit()->setText("10001"); }, "请填入有效的开间尺寸(0-10000)"},
        {"width 10000", [this] { form->WidthEdit()->setText("10000"); }, nullptr},
        {"depth empty", [this] { form->DepthEdit()->setText(""); }, "请填入有效的进深尺寸(0-10000)"},
        {"price empty", [this] { form->PriceEdit()->setText(""); }, "请填入有效的场景价格"},
        {"price 0", [this] { form->PriceEdit()->setText("0"); }, nullptr},
        {"price 2147483648", [this] { form->PriceEdit()->setText("2147483648"); }, nullptr},
        {"no picture", [this] { form->AddedPictures()->ClearPictures(); }, "请选择附加缩略图(至少一张)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        form->AddedPictures()->ClearPictures();
        FillValid();
        c.change();
        notice.texts.clear();
        const size_t before = Saves().size();
        form->slot_btn_window_mbtn_ok_clicked();
        if (c.refusal) {
            EXPECT_EQ(notice.texts, QStringList{c.refusal});
            EXPECT_EQ(notice.icons.last(), ":images/voqvr/notice/ic_notice_error.png");
            EXPECT_EQ(Saves().size(), before);
        } else {
            EXPECT_EQ(Saves().size(), before + 1);
            EXPECT_EQ(notice.texts, QStringList{"您上架的场景已经进入审核状态，我们会尽快完成审核。"});
        }
    }
    // The price too large for a number is sent as it was typed.
    bool found = false;
    for (const auto &save : Saves())
        found = found || save.param("price") == "2147483648";
    EXPECT_TRUE(found);
}

TEST_F(PublishFormTest, ACustomPlanIsSavedWithItsProjectsPackageAndItsConfiguration)
{
    form->Slot_ReloadThisUI(kPublishKey, "5|12");
    FillValid();
    // A city of id above 0 joins the list.
    const QString city = form->CityBox()->itemText(1);
    form->CityBox()->setCurrentIndex(1);
    form->slot_btn_window_mbtn_ok_clicked();
    const auto saves = Saves();
    ASSERT_EQ(saves.size(), 1u);
    const sim::RecordedRequest &save = saves[0];
    EXPECT_EQ(save.param("source"), "2");
    EXPECT_EQ(save.param("name"), "小户型客厅方案");
    EXPECT_EQ(save.param("width"), "3600");
    EXPECT_EQ(save.param("length"), "4200");
    EXPECT_EQ(save.param("price"), "99");
    EXPECT_EQ(save.param("ue4Uri"), server->origin() + "/static/frandle/5.pak");
    EXPECT_EQ(save.param("ue4Length"), "4321");
    EXPECT_EQ(save.param("configUrl"), server->origin() + "/static/plans/12.json");
    EXPECT_EQ(save.param("frandleRelId"), "12");
    EXPECT_EQ(save.param("createdId"), "1001");
    const int space = IdOf(187, form->SpaceBox()->currentText());
    const int style = IdOf(189, form->StyleBox()->currentText());
    const int cityId = IdOf(672, city);
    ASSERT_GT(cityId, 0);
    EXPECT_EQ(QString::fromStdString(save.param("attributeValueListJson")),
              FormUserUploadProjectScene::AttributeListText(space, style, cityId));
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(reloads.contains("MyProjectPageCustomGroupItems=2"));
}

TEST_F(PublishFormTest, TheAttributeListIsWrittenExactly)
{
    const QString object = R"({"id":0,"modelId":0,"attributeId":%1,"attributeItemId":%2,"userId":1,)"
                           R"("userName":"Quorvan中国","createDate":null,"modifiedDate":null,"type":0,)"
                           R"("name":null,"basicId":0})";
    const struct
    {
        int space, style, city;
        QString text;
    } cases[] = {
        {4, 9, 0, "[" + object.arg(187).arg(4) + ",\t" + object.arg(189).arg(9) + "]"},
        {4, 9, 3, "[" + object.arg(187).arg(4) + ",\t" + object.arg(189).arg(9) + "," + object.arg(672).arg(3) + "]"},
        {0, 0, -1, "[" + object.arg(187).arg(0) + ",\t" + object.arg(189).arg(0) + "]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.city);
        EXPECT_EQ(FormUserUploadProjectScene::AttributeListText(c.space, c.style, c.city), c.text);
    }
    // The city box starts with the blank entry (no city), "其他" goes last.
    form->Slot_ReloadThisUI(kPublishKey, QString());
    EXPECT_EQ(form->CityBox()->itemText(0), " ");
    for (QComboBox *box : {static_cast<QComboBox *>(form->SpaceBox()), static_cast<QComboBox *>(form->StyleBox())}) {
        const int other = box->findText("其他");
        if (other >= 0) {
            EXPECT_EQ(other, box->count() - 1);
        }
        EXPECT_EQ(box->currentIndex(), 0);
    }
}

TEST_F(PublishFormTest, AStandardPlanUploadsItsFilesFirst)
{
    const QString engine = hub->GetUE4EngineDirPath();
    QDir().mkpath(engine + "Nimbrel/Saved");
    QImage shot(64, 48, QImage::Format_RGB32);
    shot.fill(Qt::darkCyan);
    ASSERT_TRUE(shot.save(engine + "Nimbrel/Saved/plan7.png"));
    const QString planFile = MakeFile("plans/plan7.json", R"({"materialList":[],"actorList":[]})");
    const QString toolFile = MakeFile("plans/plan7.frdl", QTextCodec::codecForName("GBK")->fromUnicode("{\"名\":1}"));
    const QString package = MakeFile("plans/scene.pak", QByteArray(1234, 'p'));
    form->Slot_ReloadThisUI(kPublishKey, QString());  // the choice boxes filled
    ASSERT_GT(form->StyleBox()->count(), 1);
    int row = 0;
    for (int i = 1; i <= 7; ++i) {
        Json::Value plan(Json::objectValue);
        plan["createTime"] = QString("2026-04-0%1 08:00:00").arg(i).toStdString();
        // The player's texts are GBK bytes.
        plan["planName"] = QStringToGbk("标准客厅");
        plan["account"] = l2->GetAccount().toStdString();
        plan["planStyle"] = QStringToGbk(form->StyleBox()->count() > 1 ? form->StyleBox()->itemText(1) : QString());
        plan["img"] = "./../../Nimbrel/Saved/plan7.png";
        plan["planPath"] = planFile.toStdString();
        plan["frdlPath"] = toolFile.toStdString();
        plan["timeID"] = 777;
        plan["attribute"]["sceneInfo"]["ue4Uri"] = server->origin() + "/static/scenes/scene_21_v1.voqvr";
        plan["attribute"]["sceneInfo"]["ue4Length"] = 0;
        plan["attribute"]["localFilePath"] = package.toStdString();
        row = SavePlayerPlan(plan);
    }
    ASSERT_EQ(row, 7);
    form->Slot_ReloadThisUI(kPublishKey, "0|7");
    // The row comes from the store's writer.
    EXPECT_TRUE(form->PlanPending());
    EXPECT_FALSE(form->PlanLoaded());
    ASSERT_TRUE(StoreAnswered());
    EXPECT_FALSE(form->PlanPending());
    ASSERT_TRUE(form->PlanLoaded());
    EXPECT_EQ(form->Params().value("source"), "3");
    EXPECT_EQ(form->NameEdit()->text(), "标准客厅");
    // The player's picture, rebased into its folder, is the first picture.
    EXPECT_EQ(form->AddedPictures()->Slot(0)->GetPath(), engine + "/Nimbrel/Saved/plan7.png");
    EXPECT_EQ(form->StyleBox()->currentText().toStdString(),
              form->StyleBox()->count() > 1 ? form->StyleBox()->itemText(1).toStdString() : "");
    FillValid();
    form->slot_btn_window_mbtn_ok_clicked();

    // The configuration file: written into the temporary pictures, then uploaded.
    const auto uploads = server->sim().requestsTo(std::string(sim::kRest) + "soft/api/scene/cfile");
    ASSERT_EQ(uploads.size(), 1u);
    const sim::MultipartPart *part = uploads[0].part("cfile");
    ASSERT_NE(part, nullptr);
    Json::Value config;
    ASSERT_TRUE(ThisJsonCommon::Parse(QTextCodec::codecForName("GBK")->toUnicode(part->content.c_str()), &config));
    EXPECT_EQ(config["NB"].asString(), R"({"materialList":[],"actorList":[]})");
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(config["FR"].asString())),
              QTextCodec::codecForName("GBK")->fromUnicode("{\"名\":1}"));
    const QStringList written = QDir(UserConfig().tempImagesDir).entryList({"*.json"}, QDir::Files);
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\d{10}\\.json$").match(written.at(0)).hasMatch()) << written.at(0).toStdString();

    const auto saves = Saves();
    ASSERT_EQ(saves.size(), 1u);
    const sim::RecordedRequest &save = saves[0];
    EXPECT_EQ(save.param("source"), "3");
    EXPECT_FALSE(save.param("configUrl").empty());
    EXPECT_EQ(save.param("ue4Uri"), server->origin() + "/static/scenes/scene_21_v1.voqvr");
    EXPECT_EQ(save.param("ue4Length"), "1234");  // from the local package
    EXPECT_EQ(save.param("frandleRelId"), "777");
    EXPECT_EQ(save.param("createdId"), "1001");
    // The rebased picture was the one uploaded.
    const auto pictures = server->sim().requestsTo(std::string(sim::kLegacy) + "file/fileUpload");
    ASSERT_GE(pictures.size(), 1u);
    QFile shotFile(engine + "/Nimbrel/Saved/plan7.png");
    ASSERT_TRUE(shotFile.open(QIODevice::ReadOnly));
    EXPECT_NE(pictures[0].body.find(shotFile.readAll().toStdString()), std::string::npos);
    EXPECT_EQ(reloads.filter("MyProjectPageCustomGroupItems").value(0), "MyProjectPageCustomGroupItems=2");
    EXPECT_EQ(closes, 1);
}

TEST_F(PublishFormTest, APictureOutsideThePlayersFolderIsUploadedAsItStands)
{
    const int row = SavePlanWithPicture("2026-05-01 08:00:00", "绝对路径");
    form->Slot_ReloadThisUI(kPublishKey, QString("0|%1").arg(row));
    ASSERT_TRUE(StoreAnswered());
    EXPECT_EQ(form->AddedPictures()->GetPicturePaths(), picture + "||");
}

// The form fills in from the store's answer only when no later opening came
// in the meantime.
TEST_F(PublishFormTest, ALaterOpeningDropsTheAnswerOfAnEarlierOne)
{
    const QString standard = QString("0|%1").arg(SavePlanWithPicture("2026-05-02 08:00:00", "先开的方案"));
    const struct
    {
        const char *label;
        QString later;
        bool loaded;
        const char *name;
        const char *source;
    } cases[] = {
        {"a custom plan", "5|12", true, "小户型客厅", "2"},
        {"the same plan again", standard, true, "先开的方案", "3"},
        {"a missing row", "0|99", false, "", ""},
        {"no plan", QString(), false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        form->Slot_ReloadThisUI(kPublishKey, standard);
        form->Slot_ReloadThisUI(kPublishKey, c.later);
        ASSERT_TRUE(StoreAnswered());
        EXPECT_FALSE(form->PlanPending());
        EXPECT_EQ(form->PlanLoaded(), c.loaded);
        EXPECT_EQ(form->NameEdit()->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(form->Params().value("source"), c.source);
        EXPECT_EQ(form->AddedPictures()->GetPicturePaths(), c.later == standard ? picture + "||" : "||");
    }
}

TEST_F(PublishFormTest, APublishAfterAFailedLoadIsRefused)
{
    form->Slot_ReloadThisUI(kPublishKey, "5|12");
    ASSERT_TRUE(form->PlanLoaded());
    const struct
    {
        const char *argument;
    } failures[] = {{"5|99"}, {"0|99"}, {"12"}, {"x|y"}};
    for (const auto &f : failures) {
        SCOPED_TRACE(f.argument);
        form->Slot_ReloadThisUI(kPublishKey, f.argument);
        ASSERT_TRUE(StoreAnswered());
        EXPECT_FALSE(form->PlanLoaded());
        EXPECT_TRUE(form->NameEdit()->text().isEmpty());
        EXPECT_FALSE(form->Params().contains("source"));
        FillValid();
        notice.texts.clear();
        form->slot_btn_window_mbtn_ok_clicked();
        EXPECT_EQ(notice.texts, QStringList{"上架场景失败，请重试。"});
    }
    EXPECT_TRUE(Saves().empty());
    // Another form's key changes nothing.
    form->Slot_ReloadThisUI(kPublishKey, "5|12");
    form->Slot_ReloadThisUI("FormUserShare", "0|1");
    EXPECT_TRUE(form->PlanLoaded());
}

TEST_F(PublishFormTest, APlanFilesMaterialListGetsTheMaterialsDetails)
{
    // Plan files are GBK, as the player writes them.
    const QString plan = MakeFile("plan.json", QTextCodec::codecForName("GBK")->fromUnicode(
                                                   R"({"materialList":[{"id":12,"name":"地板"},{"id":15,"name":"墙"}],"x":1})"));
    Json::Value out;
    ASSERT_TRUE(ThisJsonCommon::Parse(form->BuildPlanMaterialList(plan), &out));
    ASSERT_EQ(out["materialList"].size(), 2u);
    const Json::Value &first = out["materialList"][0];
    EXPECT_EQ(first["id"].asInt(), 12);
    EXPECT_EQ(first["name"].asString(), "地板");
    EXPECT_EQ(first["downloadUrl"].asString(), server->origin() + "/static/materials/12.zip");
    EXPECT_EQ(first["category"].asInt(), 3);
    EXPECT_EQ(first["versionNo"].asString(), "1.0");
    EXPECT_EQ(out["x"].asInt(), 1);
    EXPECT_EQ(form->BuildPlanMaterialList(MakeFile("empty.json", R"({"materialList":[]})")), "");
    EXPECT_EQ(form->BuildPlanMaterialList(home.path() + "/missing.json"), "");
}

} // namespace
