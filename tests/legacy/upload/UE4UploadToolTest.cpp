// The two UE4 upload tools as the hub makes them: their checks in order, one
// failing field at a time; the upload refused before a passing test; and a
// whole upload against the stand-in: the package on disk, the tray message,
// the hidden tool, then the MD5 lookup and the multipart upload.
#include "legacy/upload/UE4AssetFiles.h"
#include "legacy/upload/UE4UploadPackage.h"
#include "legacy/upload/WindowUE4UploadMatTool.h"
#include "legacy/upload/WindowUE4UploadTool.h"
#include "legacy/upload/WindowUE4UploadTool_MatEdit.h"
#include "legacy/upload/WindowUE4UploadTool_MatInput.h"
#include "legacy/upload/WindowUE4UploadTool_SelectPathLineEdit.h"
#include "legacy/windows/WindowUserSetting_Head.h"
#include "app/helpers/ThisFileCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "platform-sim/CollectionState.h"
#include "shell/SignedInHubTest.h"
#include "support/AnsweringAsker.h"
#include "support/WaitUntil.h"
#include "tools/layout-check/LayoutCheck.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace ue4test;

namespace {

// The tests drive both upload tools as windows owned by the hub and judge them from outside. SetUp
// writes a small Proj/Content tree and fixes the package clock, and FillValid enters those files
// into a tool. A test then changes a field, calls a slot or clicks a button, and reads the outcome
// from four places: the asker's questions, the spy on the tray signal, the files under vr_tmp and
// the requests the simulated server recorded. The spy and the clock have to be in place before an
// upload starts, and the windows go before the base fixture takes the hub down.
class UE4UploadTools : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp leaves only that function. The macro stops this one
        // too, so nothing below runs on a hub that was not set up.
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        // The second given here becomes the name of the package folder, the archive and the
        // thumbnail, so a test can spell out paths such as vr_tmp/1700000000.zip.
        previous = UE4UploadPackage::SetClock([] { return qint64(1700000000); });
        // A spy records only what is emitted after it is connected, so it is attached before any
        // tool is opened.
        bubbles = std::make_unique<QSignalSpy>(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble);
        // The reference is written relative to Content and without a suffix. The search turns it
        // into Materials/M_Wood.uasset, the file made on the next line.
        mesh = MakeFile("Proj/Content/Chairs/ChairMesh.uasset", Asset({{"/Materials/M_Wood"}}));
        MakeFile("Proj/Content/Materials/M_Wood.uasset", Asset({}));
        icon = MakeFile("Proj/Content/Icons/ChairIcon.uasset", Asset({}));
        thumb = MakeFile("pics/cover.jpg", "jpg bytes");
        combo = MakeFile("combo/combo.txt", "combo");
        desc = MakeFile("Proj/Content/Doc/Info.uasset", Asset({}));
        // This file exists, so the tools' refusal of it comes from the capital letters in its
        // suffix and not from a missing file.
        upper = MakeFile("Proj/Content/Chairs/Chair.UASSET", Asset({}));
    }
    void TearDown() override
    {
        // The windows are destroyed while the hub can still be asked for them, which is no longer
        // certain once the base TearDown has run.
        for (int id : {int(UiDriverManager::UiUE4UploadTool), int(UiDriverManager::UiUE4UploadMatTool)})
            delete hub->GetUi(id);
        bubbles.reset();
        // The clock is static and outlives the fixture. Left in place, it would give later tests
        // in the process the same second and so the same package paths.
        UE4UploadPackage::SetClock(previous);
        SignedInHubTest::TearDown();
    }
    WindowUE4UploadTool *MeshTool()
    {
        // Opening goes through the hub's slot as it does in use. Calling this again shows the same
        // window anew, which some tests rely on to get an emptied form while they keep their old
        // pointer.
        hub->Slot_ue4_upload_tool_show();
        return qobject_cast<WindowUE4UploadTool *>(hub->GetUi(UiDriverManager::UiUE4UploadTool));
    }
    WindowUE4UploadMatTool *MaterialTool()
    {
        hub->Slot_ue4_upload_mat_tool_show();
        // The cast gives null if the hub holds no window of this class, so callers assert on the
        // result before using it.
        return qobject_cast<WindowUE4UploadMatTool *>(hub->GetUi(UiDriverManager::UiUE4UploadMatTool));
    }
    // Every field filled so that the test passes.
    void FillValid(WindowUE4UploadToolBase *tool)
    {
        tool->nameField()->SetText("椅子");
        tool->thumbField()->SetText(thumb);
        // The mesh asset serves the material tool as well: its main field check passes for this
        // file, so it does not depend on what kind of asset the file holds.
        tool->mainField()->SetText(mesh);
        tool->iconField()->SetText(icon);
        // Index 0 is the prompt, which the test refuses, so index 2 selects 4.8.x.
        tool->versionChoice()->setCurrentIndex(2);
        tool->typeChoice()->setCurrentIndex(3);
        tool->descField()->SetText(desc);
        // The spaces around the link are deliberate. The test must pass with them, and the
        // description written later must hold the link without them.
        tool->linkField()->SetText(" http://shop.example/chair ");
        // Only the mesh tool has a combo field. For the material tool the cast gives null and the
        // step is skipped, so one helper fills both.
        if (auto *meshTool = qobject_cast<WindowUE4UploadTool *>(tool))
            meshTool->comboField()->SetText(combo);
    }
    QStringList Questions() const
    {
        QStringList out;
        for (const MessageQuestion &q : asker.questions())
            out << q.title + q.text;
        return out;
    }
    QStringList Bubbles() const
    {
        QStringList messages;
        for (int i = 0; i < bubbles->count(); ++i)
            messages << bubbles->at(i).value(2).toString();
        return messages;
    }
    std::vector<sim::RecordedRequest> Requests(const std::string &prefix)
    {
        std::vector<sim::RecordedRequest> found;
        for (const sim::RecordedRequest &r : server->sim().requests()) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test that never scans the rest of the path. A prefix ending in album/5 would also
            // accept album/57.
            if (r.path.rfind(prefix, 0) == 0)
                found.push_back(r);
        }
        return found;
    }

    AnsweringAsker asker;
    std::unique_ptr<QSignalSpy> bubbles;
    UE4UploadPackage::Clock previous;
    QString mesh, icon, thumb, combo, desc, upper;
};

TEST_F(UE4UploadTools, TheMeshToolChecksItsFieldsInOrder)
{
    using Change = std::function<void(WindowUE4UploadTool *)>;
    // Each change is applied to a form that passes, so the expected message can come only from the
    // fields the row touches. The lambdas that capture the fixture use paths which exist only
    // after SetUp.
    const struct
    {
        const char *name;
        Change change;
        QString error;  // empty: the test passes
    } rows[] = {
        {"all valid", [](WindowUE4UploadTool *) {}, ""},
        {"blank name", [](WindowUE4UploadTool *t) { t->nameField()->SetText("   "); }, "名字输入不合适，请检查"},
        {"thumbnail of another type", [this](WindowUE4UploadTool *t) { t->thumbField()->SetText(combo); },
         "缩略图输入不合适，请检查"},
        {"Chair.UASSET", [this](WindowUE4UploadTool *t) { t->mainField()->SetText(upper); }, "mesh文件输入不合适，请检查"},
        {"icon missing", [this](WindowUE4UploadTool *t) { t->iconField()->SetText(icon + ".gone"); },
         "icon文件输入不合适，请检查"},
        {"version prompt", [](WindowUE4UploadTool *t) { t->versionChoice()->setCurrentIndex(0); }, "请选择版本"},
        {"space prompt", [](WindowUE4UploadTool *t) { t->typeChoice()->setCurrentIndex(0); }, "请选择空间"},
        {"space combo", [](WindowUE4UploadTool *t) { t->typeChoice()->setCurrentText("combo"); }, ""},
        {"blank description", [](WindowUE4UploadTool *t) { t->descField()->SetText("   "); }, ""},
        {"description of another type", [this](WindowUE4UploadTool *t) { t->descField()->SetText(thumb); },
         "描述文件输入不合适，请检查"},
        {"empty link", [](WindowUE4UploadTool *t) { t->linkField()->SetText(""); }, ""},
        {"https link", [](WindowUE4UploadTool *t) { t->linkField()->SetText("https://shop.example/"); },
         "网页链接要包含http，请检查"},
        {"bare host", [](WindowUE4UploadTool *t) { t->linkField()->SetText("shop.example"); },
         "网页链接要包含http，请检查"},
        {"invalid link", [](WindowUE4UploadTool *t) { t->linkField()->SetText("http://[::1"); },
         "网页链接输入不合适，请检查"},
        {"blank combo", [](WindowUE4UploadTool *t) { t->comboField()->SetText("   "); }, ""},
        {"combo of another type", [this](WindowUE4UploadTool *t) { t->comboField()->SetText(mesh); },
         "combo文件输入不合适，请检查"},
        // Two failing fields: the earlier check speaks.
        {"name and icon", [](WindowUE4UploadTool *t) {
             t->nameField()->SetText("");
             t->iconField()->SetText("");
         }, "名字输入不合适，请检查"},
    };
    WindowUE4UploadTool *tool = MeshTool();
    ASSERT_NE(tool, nullptr);
    for (const auto &row : rows) {
        tool->ShowTool();
        // Refilling the whole form undoes the change of the row before, so the rows do not depend
        // on their order.
        FillValid(tool);
        row.change(tool);
        // Questions pile up in the asker. Without clearing, the second row would compare its one
        // message with a list of two.
        asker.clear();
        tool->slot_btn_test_clicked();
        const QString expected = row.error.isEmpty() ? "通过：测试OK，可以上传" : "错误：" + row.error;
        // The list must hold exactly one question, which shows that checking stops at the first
        // failing field. The row with both name and icon empty would otherwise give two.
        EXPECT_EQ(Questions(), QStringList{expected}) << row.name;
        EXPECT_EQ(tool->TestPassed(), row.error.isEmpty()) << row.name;
    }
}

TEST_F(UE4UploadTools, TheMaterialToolChecksItsFieldsInOrder)
{
    using Change = std::function<void(WindowUE4UploadMatTool *)>;
    const struct
    {
        const char *name;
        Change change;
        QString error;
    } rows[] = {
        {"all valid", [](WindowUE4UploadMatTool *) {}, ""},
        {"blank name", [](WindowUE4UploadMatTool *t) { t->nameField()->SetText(" "); }, "名字输入不合适，请检查"},
        {"no thumbnail", [](WindowUE4UploadMatTool *t) { t->thumbField()->SetText(""); }, "缩略图输入不合适，请检查"},
        {"Chair.UASSET", [this](WindowUE4UploadMatTool *t) { t->mainField()->SetText(upper); },
         "material文件输入不合适，请检查"},
        {"icon missing", [](WindowUE4UploadMatTool *t) { t->iconField()->SetText(""); }, "icon文件输入不合适，请检查"},
        {"version prompt", [](WindowUE4UploadMatTool *t) { t->versionChoice()->setCurrentIndex(0); }, "请选择版本"},
        {"category prompt", [](WindowUE4UploadMatTool *t) { t->typeChoice()->setCurrentIndex(0); }, "请选择分类"},
        {"category 49", [](WindowUE4UploadMatTool *t) { t->typeChoice()->setCurrentText("49"); }, ""},
        {"description of another type", [this](WindowUE4UploadMatTool *t) { t->descField()->SetText(combo); },
         "描述文件输入不合适，请检查"},
        {"https link", [](WindowUE4UploadMatTool *t) { t->linkField()->SetText("https://x.example"); },
         "网页链接要包含http，请检查"},
    };
    WindowUE4UploadMatTool *tool = MaterialTool();
    ASSERT_NE(tool, nullptr);
    // One prompt at index 0 and fifty categories make 51 entries, which puts category 49 at index
    // 50.
    EXPECT_EQ(tool->typeChoice()->count(), 51);
    EXPECT_EQ(tool->typeChoice()->itemText(50), "49");
    for (const auto &row : rows) {
        tool->ShowTool();
        FillValid(tool);
        row.change(tool);
        asker.clear();
        tool->slot_btn_test_clicked();
        const QString expected = row.error.isEmpty() ? "通过：测试OK，可以上传" : "错误：" + row.error;
        EXPECT_EQ(Questions(), QStringList{expected}) << row.name;
    }
}

TEST_F(UE4UploadTools, TheWindowIsBuiltAsTheToolsAreDescribed)
{
    WindowUE4UploadTool *tool = MeshTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->size(), QSize(567, 400));
    EXPECT_TRUE(tool->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(tool->windowTitle(), "UE4封包上传工具_模型");
    EXPECT_EQ(tool->head()->titleLabel()->text(), "UE4封包上传工具_模型");
    EXPECT_EQ(tool->testButton()->text(), "测试");
    EXPECT_EQ(tool->uploadButton()->text(), "上传");
    EXPECT_EQ(tool->testButton()->geometry(), QRect(10, 8, 70, 26));
    // Button positions are relative to the parent widget.
    EXPECT_EQ(tool->uploadButton()->geometry(), QRect(490, 8, 70, 26));
    QStringList versions;
    for (int i = 0; i < tool->versionChoice()->count(); ++i)
        versions << tool->versionChoice()->itemText(i);
    // The order matters beyond this test, since other tests choose versions by index: 2 is 4.8.x
    // and 3 is 4.9.x.
    EXPECT_EQ(versions, (QStringList{"选择版本", "4.7.6", "4.8.x", "4.9.x"}));
    EXPECT_EQ(tool->typeChoice()->itemText(7), "combo");
    // The format choice flips its tick and is not kept.
    EXPECT_EQ(tool->formatButton()->state(), 1);
    tool->slot_click_choose_format();
    EXPECT_EQ(tool->formatButton()->state(), 2);
    tool->ShowTool();
    EXPECT_EQ(tool->formatButton()->state(), 1);
    // The title bar's buttons: close hides.
    tool->head()->closeButton()->emitClicked();
    EXPECT_FALSE(tool->isVisible());
    // The material editor covers the window; a new showing empties it.
    tool->editMaterialsButton()->click();
    ASSERT_NE(tool->matEdit(), nullptr);
    EXPECT_EQ(tool->matEdit()->geometry(), QRect(0, 0, 567, 400));
    tool->matEdit()->layerCountEdit()->setText("4");
    MeshTool();
    // The 4 typed above is gone, and 1 is the layer count an emptied editor reports.
    EXPECT_EQ(tool->matEdit()->GetLayerCountText(), "1");

    WindowUE4UploadMatTool *material = MaterialTool();
    EXPECT_EQ(material->windowTitle(), "UE4材质封包上传工具");
    // In the material tool the window title and the text in the title bar are different strings,
    // so each is checked on its own.
    EXPECT_EQ(material->head()->titleLabel()->text(), "UE4封包上传工具_材质");
}

TEST_F(UE4UploadTools, AnUploadWaitsForAPassingTestThenHandsThePackageOver)
{
    const int album = 5;
    {
        // The simulator's state is changed under its lock, and the braces release it before the
        // tool sends anything.
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        sim::SimAlbum a;
        a.id = album;
        a.userId = 1001;
        a.title = "五";
        server->sim().area<sim::CollectionState>().albums[album] = a;
    }
    // The upload goes to the current album, so this must be set before the click. The 5 comes back
    // at the end of the request path.
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetCurrentAlbumId(album);
    WindowUE4UploadTool *tool = MeshTool();
    ASSERT_NE(tool, nullptr);
    FillValid(tool);
    tool->slot_btn_ok_clicked();
    EXPECT_EQ(Questions(), QStringList{"错误：请先通过测试，再上传"});
    // No folder at all shows that the refusal comes before the package is begun, not after a
    // partial build.
    EXPECT_FALSE(QFileInfo::exists(UserDataDir + "vr_tmp"));

    tool->slot_btn_test_clicked();
    ASSERT_TRUE(tool->TestPassed());
    // A field changed after the test is taken as it stands.
    tool->versionChoice()->setCurrentIndex(3);
    // The description stores a type number and not the list position: combo sits at index 7 but is
    // written as type 0.
    tool->typeChoice()->setCurrentText("combo");
    tool->editMaterialsButton()->click();
    tool->matEdit()->layerCountEdit()->setText("2");
    // Requests made while signing in and opening the tool are dropped here, so those found later
    // belong to this upload.
    server->sim().clearRequests();
    tool->uploadButton()->setFocus();
    // A real click also covers the connection from the button to its slot, which the direct slot
    // calls above bypass.
    QTest::mouseClick(tool->uploadButton(), Qt::LeftButton, {}, QPoint(5, 5));
    // The tool hides after the package is written and announced, so the files are looked at only
    // from here on.
    ASSERT_TRUE(WaitUntil([&] { return tool->isHidden(); }));

    const QString folder = UserDataDir + "vr_tmp/1700000000/";
    // M_Wood.uasset was entered in no field. It is here because the mesh names it and the
    // reference search followed the name.
    for (const char *name : {"ChairMesh.uasset", "ChairIcon.uasset", "Info.uasset", "M_Wood.uasset",
                             "combo_files/combo.txt", "desc.txt"})
        EXPECT_TRUE(QFileInfo::exists(folder + name)) << name;
    QFile descFile(folder + "desc.txt");
    ASSERT_TRUE(descFile.open(QIODevice::ReadOnly));
    const QByteArray text = descFile.readAll();
    EXPECT_TRUE(text.contains("\"ver\" : \"4.9.x\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"type\" : 0,")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"mat_layer_count\" : 2")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"buy_url\" : \"http://shop.example/chair\"")) << text.toStdString();
    const QString archive = UserDataDir + "vr_tmp/1700000000.zip";
    ASSERT_TRUE(QFileInfo::exists(archive));
    EXPECT_TRUE(QFileInfo::exists(UserDataDir + "vr_tmp/1700000000.jpg"));
    EXPECT_TRUE(Bubbles().contains("ue4上传工具：开始上传"));

    // The stand-in is asked for the archive's MD5, then gets the upload.
    const std::string md5 = ThisFileCommon::GetFileMd5Hex(archive).toStdString();
    ASSERT_FALSE(Requests("/rest//model/api/listbymd5/" + md5).empty());
    // The queue ends its turn (and its timer) before the test leaves, so no late
    // bubble of this upload reaches the next test of the process.
    Voq_UserCollections_DataDriver *driver = MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance();
    ASSERT_TRUE(WaitUntil([&] { return driver->GetUploadQueue().isEmpty() && !driver->IsUploadTimerRunning(); }));
    ASSERT_FALSE(Requests("/rest//model/api/album/5").empty());
    // The assertion above guarantees a first element, and the copy keeps it apart from the
    // server's list.
    const sim::RecordedRequest upload = Requests("/rest//model/api/album/5")[0];
    // The part carries the archive's full path as its filename, not just the base name.
    EXPECT_EQ(upload.part("ue4_model")->filename, archive.toStdString());
    EXPECT_EQ(upload.part("ue4_md5")->content, md5);
    EXPECT_EQ(upload.part("name")->content, "椅子");
    EXPECT_EQ(upload.part("thumb")->content, "jpg bytes");
    QFile zip(archive);
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    // Both sides are strings with a stored length, so zero bytes inside the archive do not cut the
    // comparison short.
    EXPECT_EQ(upload.part("ue4_model")->content, zip.readAll().toStdString());

    // Shown again, the form is empty and untested.
    MeshTool();
    EXPECT_FALSE(tool->TestPassed());
    EXPECT_EQ(tool->nameField()->Text(), "");
    EXPECT_TRUE(tool->matEdit()->GetMatMap().isEmpty());
}

// Other layout findings are left out, so they cannot fail the label test. Returning the findings
// themselves instead of a count lets a failure print which text is cut.
QStringList CutTexts(QWidget *root)
{
    QStringList cut;
    for (const QString &finding : LayoutCheck::Check(root)) {
        if (finding.startsWith("cut text"))
            cut << finding;
    }
    return cut;
}

// Every label of both tools and of the material input reads whole: the label
// column is as wide as its longest label.
TEST_F(UE4UploadTools, EveryLabelReadsWhole)
{
    WindowUE4UploadTool *tool = MeshTool();
    ASSERT_NE(tool, nullptr);
    tool->show();
    // Pending layout events are handled first, because the check depends on the sizes the widgets
    // have once they are laid out.
    QApplication::processEvents();
    EXPECT_EQ(CutTexts(tool), QStringList());
    WindowUE4UploadMatTool *materials = MaterialTool();
    ASSERT_NE(materials, nullptr);
    materials->show();
    QApplication::processEvents();
    EXPECT_EQ(CutTexts(materials), QStringList());
    // The input belongs to the material editor, so the editor is opened first and a new material
    // is then added to create it.
    tool->slot_click_mat_modify();
    tool->matEdit()->slot_click_add_new();
    ASSERT_NE(tool->matEdit()->input(), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(CutTexts(tool->matEdit()->input()), QStringList());
}

} // namespace
