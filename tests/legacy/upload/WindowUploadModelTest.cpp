// The 3ds Max model upload window: the hand-over texts of the 3ds Max side,
// the refusals of OK against box, tray and hand-over, the category page's
// leaf rule, the texture page, and a whole local upload against the stand-in
// (made by the hub, packed by the real 7-Zip, posted, the user's files kept).
#include "drivers/collections/CollectionsTestSupport.h"

#include "app/ServerConfig.h"
#include "app/helpers/ThisFileCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "legacy/upload/categories/MainPageUploadToModelLibMenu.h"
#include "legacy/upload/categories/MainPageUploadToModelLibMenu_FirstLevel.h"
#include "legacy/upload/categories/ModelCategoryTree.h"
#include "legacy/upload/max/WindowUploadModel.h"
#include "support/AnsweringAsker.h"
#include "support/SevenZipRunner.h"
#include "support/TestPictures.h"
#include "support/WaitUntil.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// A category tree with one section category and one leaf below it.
class BranchLeafTree : public ModelCategoryTree
{
public:
    // Builds a fixed chain under root: branch 611 at level 1, then leaf 613 at level 2. The two
    // ids differ, so a test can tell from the stored category which node was taken.
    BranchLeafTree(QWidget *parent) : ModelCategoryTree(parent)
    {
        root.Set_Level(0);
        branch = new MenuItemDataModel;
        branch->Set_Id(611);
        branch->Set_Name("客厅家具");
        branch->Set_Level(1);
        leaf = new MenuItemDataModel;
        leaf->Set_Id(613);
        leaf->Set_Name("沙发组合");
        leaf->Set_Level(2);
        branch->AddChild(leaf);
        root.AddChild(branch);
    }
    // Does nothing, so the two nodes stay in place whichever section a test clicks; Reload is
    // empty for the same reason.
    void SetMenuType(int) override {}
    void Reload() override {}
    // Emits the signal a click in the side bar would give, without any menu being drawn. The first
    // argument is the same for both nodes, so only the id and the node itself tell branch from
    // leaf.
    void Click(MenuItemDataModel *node) { emit signal_side_bar_filter_menu_item_clicked(308, node->GetId(), node); }
    MenuItemDataModel root;
    MenuItemDataModel *branch = nullptr;
    MenuItemDataModel *leaf = nullptr;
};

// Drives the window without real dialogs. The category tree and both file pickers are replaced by
// lambdas that read this fixture's members, so a test fills picks or textures first and then
// presses the button that asks for them.
class WindowUploadModelTest : public CollectionsTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns from that function alone; the macro makes this
        // one stop as well, before it uses what the base should have prepared.
        ASSERT_NO_FATAL_FAILURE(CollectionsTest::SetUp());
        // Installed before the window is made, so whenever the window asks for a category tree it
        // gets this one. The member tree points at the latest one made and is null until then.
        previousTree = ModelCategoryTree::SetFactory([this](int, QWidget *parent) {
            tree = new BranchLeafTree(parent);
            return tree;
        });
        // The lambda captures this, so the connection is kept and cut in TearDown; otherwise a
        // later bubble could write into a destroyed fixture.
        bubbles = QObject::connect(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble,
                                   [this](int, QString, QString message, QString) { trayLines << message; });
        // Answers by dialog caption. A caption missing from picks yields an empty path, which is
        // also what a cancelled Qt file dialog returns.
        previousPicker = MessageAsker::SetFilePicker([this](const QString &caption, const QString &, const QString &) {
            return picks.value(caption);
        });
        previousFiles = MessageAsker::SetFilesPicker(
            [this](const QString &, const QString &, const QString &) { return textures; });
        window = std::make_unique<WindowUploadModel>(nullptr);
        // Bound to this window object alone: a test that puts another window into the member has
        // to connect again, or handOvers stays at 0.
        QObject::connect(window.get(), &WindowUploadModel::signal_upload_handed_over, [this] { ++handOvers; });
        user = home.path() + "/models/chair";
        WriteBytes(user + "/chair.max", "max scene of a chair");
        WriteBytes(user + "/maps/wood.jpg", "wood");
        WriteBytes(user + "/pic.png", thumbBytes);
    }
    void TearDown() override
    {
        // The window goes first, while the hooks and the fixture members its callbacks use still
        // exist.
        window.reset();
        // The driver is a shared singleton and outlives the test, so an upload timer left running
        // would go on into the next one.
        MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->KillUploadTimer();
        MessageAsker::SetFilesPicker(previousFiles);
        MessageAsker::SetFilePicker(previousPicker);
        QObject::disconnect(bubbles);
        // The previous factory is put back because the installed lambda holds this, which is about
        // to die; the same goes for the two pickers above.
        ModelCategoryTree::SetFactory(previousTree);
        CollectionsTest::TearDown();
    }

    // The model, its thumbnail and textures chosen and a category confirmed, as a user does.
    void FillLocal(bool withCategory = true)
    {
        // The empty hand-over text makes this a local upload and enables the fields, whatever an
        // earlier row of the same test left behind.
        window->ReloadThisUI("");
        window->show();
        // The surplus blanks are deliberate: the whole upload expects the name to arrive with
        // outer blanks gone and inner runs reduced to one.
        window->nameEdit()->setText("  布艺   沙发 ");
        // Set before the click, because the picker lambda runs inside it.
        picks["选择模型文件"] = user + "/chair.max";
        window->chooseModelButton()->click();
        picks["选择模型缩略图"] = user + "/pic.png";
        window->chooseThumbButton()->click();
        // The thumbnail is checked and read off the GUI thread.
        ASSERT_TRUE(WaitUntil([&] { return window->thumbEdit()->text() == user + "/pic.png"; }));
        // Has to follow the choice of the model: without one this button answers with a box and
        // the form stays.
        window->addTexturesButton()->click();
        // One texture lies below the model's folder and one outside it. The outside one is never
        // written to disk; it is there to be left out of the upload.
        textures = QStringList{user + "/maps/wood.jpg", home.path() + "/elsewhere/x.jpg"};
        window->slot_qpb_page_textures_add_clicked();
        window->slot_qpb_page_textures_ok_clicked();
        if (!withCategory)
            return;
        window->chooseCategoryButton()->click();
        // Comes before the tree click, since tree is dereferenced next and the factory must have
        // run by then.
        window->chooser()->firstLevel()->slot_this_clicked(0, 6);
        tree->Click(tree->leaf);
        window->slot_qpb_page_ctg_ok_clicked();
    }

    // Waits for the end of staging as well as for the signal, so a test looks at the files when
    // the background work is over. The count is cumulative for the fixture.
    bool WaitForHandOver(int count) { return WaitUntil([&] { return handOvers >= count && !window->IsStaging(); }); }

    ModelCategoryTree::Factory previousTree;
    MessageAsker::FilePicker previousPicker;
    MessageAsker::FilesPicker previousFiles;
    QMetaObject::Connection bubbles;
    BranchLeafTree *tree = nullptr;
    QMap<QString, QString> picks;
    QStringList textures;
    QStringList trayLines;
    std::unique_ptr<WindowUploadModel> window;
    int handOvers = 0;
    QString user;
    // Initialised with the fixture object, so it is ready when SetUp writes it to pic.png, and
    // kept to compare the file's bytes after the upload.
    const QByteArray thumbBytes = NoisyPng(160, 120);
};

TEST_F(WindowUploadModelTest, HandOverTextsOfThe3dsMaxSide)
{
    // Each row gives a hand-over text and the complete key map it must leave. The third text shows
    // the parsing: the brackets' kind does not matter, the second item 9 becomes max9, the empty
    // fourth item is stored as an empty thumb_file, and the fifth is dropped.
    const struct
    {
        const char *name;
        QString args;
        StringMap keys;
        int versionIndex;  // -1: no item selected
        bool fieldsEnabled;
    } rows[] = {
        {"empty: a local upload", "", {{"file_from", "local"}}, 0, true},
        {"four items", "[x,2014,/m/a.max,/m/a.png]",
         {{"file_from", "inner"}, {"version", "max2014"}, {"model_file", "/m/a.max"}, {"thumb_file", "/m/a.png"}}, 7,
         false},
        {"any first and last character, more items", "(y,9,/m/b.max,,extra)",
         {{"file_from", "inner"}, {"version", "max9"}, {"model_file", "/m/b.max"}, {"thumb_file", ""}}, 0, false},
        {"an unknown version", "[x,2020,/m/a.max,/m/a.png]",
         {{"file_from", "inner"}, {"version", "max2020"}, {"model_file", "/m/a.max"}, {"thumb_file", "/m/a.png"}}, -1,
         false},
    };
    // The rows share one window, so a row also shows that the values of the row before it were
    // replaced.
    for (const auto &row : rows) {
        window->ReloadThisUI(row.args);
        // Compares the whole map, so a leftover key fails the row just as a missing one does.
        EXPECT_EQ(window->KeyMap(), row.keys) << row.name;
        // A version the box does not list leaves it without a selection, yet the key map still
        // carries it, as max2020 shows.
        EXPECT_EQ(window->versionBox()->currentIndex(), row.versionIndex) << row.name;
        EXPECT_EQ(window->versionBox()->isEnabled(), row.fieldsEnabled) << row.name;
        EXPECT_EQ(window->modelEdit()->isEnabled(), row.fieldsEnabled) << row.name;
        EXPECT_EQ(window->chooseModelButton()->isEnabled(), row.fieldsEnabled) << row.name;
        EXPECT_EQ(window->addTexturesButton()->isEnabled(), row.fieldsEnabled) << row.name;
        EXPECT_EQ(window->chooseThumbButton()->isEnabled(), row.fieldsEnabled) << row.name;
        EXPECT_EQ(window->modelEdit()->text(), row.keys.value("model_file")) << row.name;
        // A handed-over model is shown as having textures although its key map names none; a local
        // one starts without.
        EXPECT_EQ(window->textureIndicator()->currentText(), row.fieldsEnabled ? "无贴图" : "有贴图") << row.name;
        EXPECT_FALSE(window->textureIndicator()->isEnabled()) << row.name;
        EXPECT_TRUE(window->modelEdit()->isReadOnly()) << row.name;
        EXPECT_TRUE(window->categoryEdit()->isReadOnly()) << row.name;
    }
    // Fewer than four items set no source: the fields keep their state.
    window->ReloadThisUI("[x,2014,/m/a.max]");
    // The map is emptied too, file_from included, and the model text with it. The disabled state
    // checked next is the one left by the table's last row.
    EXPECT_TRUE(window->KeyMap().isEmpty());
    EXPECT_FALSE(window->modelEdit()->isEnabled());
    EXPECT_EQ(window->modelEdit()->text(), "");
}

TEST_F(WindowUploadModelTest, OkRefusesWhatCannotBeUploaded)
{
    // The first three rows fail the checks of the form, which keeps the window open for a
    // correction. The other three are refused with the window closed, and the vanished model does
    // so without a box.
    const struct
    {
        const char *name;
        std::function<void()> fill;
        QStringList boxes;
        bool staysOpen;
    } rows[] = {
        {"no name", [this] { FillLocal(); window->nameEdit()->clear(); }, {"无效的模型名称|请填入有效的模型名称"}, true},
        {"no model", [this] { window->ReloadThisUI(""); window->show(); window->nameEdit()->setText("a"); },
         {"无效的模型文件|请填入有效的模型文件"}, true},
        {"no category", [this] { FillLocal(false); }, {"提示|请继续选择分类。(分类必须选择到最后一级)"}, true},
        {"model gone", [this] { FillLocal(); QFile::remove(user + "/chair.max"); }, {}, false},
        // Emptying the staging folder would delete the chosen model.
        {"a model in the staging folder",
         [this] {
             FillLocal();
             // The staging folder does not follow the typed name: the form still holds the sofa
             // name from FillLocal, while the expected box speaks of Temp_Locals/chair.
             const QString staged = UserDataDir + "Temp_Locals/chair/chair.max";
             WriteBytes(staged, "the user's model");
             picks["选择模型文件"] = staged;
             window->chooseModelButton()->click();
         },
         {"无法上传模型|模型或贴图文件位于上传暂存文件夹(" + UserDataDir + "Temp_Locals/chair)中，请先把它们移到别的文件夹再上传。"},
         false},
        // A handed-over model directly in the home folder: the copy of its
        // folder would hold the staging folder, and copy itself.
        {"a handed-over model whose folder holds the staging folder",
         [this] {
             WriteBytes(home.path() + "/desk.max", "the user's desk");
             // The comma before the closing bracket supplies an empty fourth item; with three
             // items the text would set no source at all.
             window->ReloadThisUI("[x,2014," + home.path() + "/desk.max,]");
             window->show();
             window->nameEdit()->setText("desk");
         },
         {"无法上传模型|模型所在的文件夹(" + home.path() + ")包含上传暂存文件夹，无法复制，请把模型放在单独的文件夹中再上传。"},
         false},
    };
    for (const auto &row : rows) {
        // Made anew for each row, so questions() holds the boxes of that row alone.
        AnsweringAsker asker;
        trayLines.clear();
        row.fill();
        QTest::mouseClick(window->okButton(), Qt::LeftButton);
        // The refusals that close the window may come from work still running after the click, so
        // the boxes are read when staging is over. A form refusal passes at once.
        WaitUntil([&] { return !window->IsStaging(); });
        QStringList boxes;
        for (const MessageQuestion &q : asker.questions())
            boxes << q.title + "|" + q.text;
        EXPECT_EQ(boxes, row.boxes) << row.name;
        EXPECT_EQ(window->isVisible(), row.staysOpen) << row.name;
        // The upload announces its packing in the tray, so no line here means the refusal came
        // before that step.
        EXPECT_TRUE(trayLines.isEmpty()) << row.name;
        EXPECT_EQ(handOvers, 0) << row.name;
        // Puts back the model that the "model gone" row deletes; the later rows and the checksum
        // after the loop need it.
        WriteBytes(user + "/chair.max", "max scene of a chair");
    }
    // Both refused models must survive with their content, and no staging folder for desk may have
    // been created: the refusal comes before anything is emptied or copied.
    EXPECT_EQ(ReadBytes(UserDataDir + "Temp_Locals/chair/chair.max"), "the user's model");
    EXPECT_EQ(ReadBytes(home.path() + "/desk.max"), "the user's desk");
    EXPECT_FALSE(QFileInfo::exists(UserDataDir + "Temp_Locals/desk"));
    // The server is asked about a model by its MD5, so an empty list shows that chair.max never
    // got as far as that question.
    EXPECT_TRUE(Requests("/rest//model/api/listbymd5/" + ThisFileCommon::GetFileMd5Hex(user + "/chair.max").toStdString())
                    .empty());
}

TEST_F(WindowUploadModelTest, TheCategoryPageTakesOnlyALeaf)
{
    AnsweringAsker asker;
    window->ReloadThisUI("");
    window->chooseCategoryButton()->click();
    EXPECT_FALSE(window->categoryPage()->isHidden());
    // The form's OK is hidden while the category page is up, so an upload cannot be started
    // halfway through a choice.
    EXPECT_TRUE(window->okButton()->isHidden());
    // Nothing chosen, then a category with children: asked to go on; the page stays.
    window->slot_qpb_page_ctg_ok_clicked();
    window->chooser()->firstLevel()->slot_this_clicked(0, 6);
    tree->Click(tree->branch);
    window->slot_qpb_page_ctg_ok_clicked();
    // Two equal texts, one for OK with nothing chosen and one for OK on the branch, which has a
    // child.
    EXPECT_EQ(asker.texts(), (QStringList{"请继续选择分类。(分类必须选择到最后一级)", "请继续选择分类。(分类必须选择到最后一级)"}));
    EXPECT_FALSE(window->categoryPage()->isHidden());
    EXPECT_FALSE(window->KeyMap().contains("model_ctg"));
    // The leaf replaces the refused branch without the section being clicked again.
    tree->Click(tree->leaf);
    window->slot_qpb_page_ctg_ok_clicked();
    // The key map takes the node's id as text, while the edit shows its name.
    EXPECT_EQ(window->KeyMap().value("model_ctg"), "613");
    EXPECT_EQ(window->categoryEdit()->text(), "沙发组合");
    EXPECT_FALSE(window->formPage()->isHidden());
    // Back on the form, the chooser shows its sections again.
    EXPECT_FALSE(window->chooser()->firstLevel()->isHidden());
}

TEST_F(WindowUploadModelTest, TheTexturePageKeepsOnlyTexturesOfTheModelsFolder)
{
    AnsweringAsker asker;
    window->ReloadThisUI("");
    window->addTexturesButton()->click();  // no model yet
    EXPECT_EQ(asker.texts(), QStringList{"选择的模型不存在，请重新选择"});
    EXPECT_FALSE(window->formPage()->isHidden());
    picks["选择模型文件"] = user + "/chair.max";
    window->chooseModelButton()->click();
    window->addTexturesButton()->click();
    EXPECT_FALSE(window->texturePage()->isHidden());
    // The same inside texture twice, with an outside one between them.
    textures = QStringList{user + "/maps/wood.jpg", home.path() + "/elsewhere/x.jpg", user + "/maps/wood.jpg"};
    window->slot_qpb_page_textures_add_clicked();
    // Adding neither filters nor removes duplicates; the folder rule is applied by the page's OK.
    EXPECT_EQ(window->textureList()->count(), 3);
    // Selects the second copy of wood.jpg. After the delete the list holds wood.jpg and x.jpg, and
    // OK then takes only the first into TextureFiles.
    window->textureList()->item(2)->setSelected(true);
    window->slot_qpb_page_textures_delete_clicked();
    window->slot_qpb_page_textures_ok_clicked();
    EXPECT_EQ(window->TextureFiles(), QStringList{user + "/maps/wood.jpg"});
    EXPECT_EQ(window->textureIndicator()->currentText(), "有贴图");
    EXPECT_EQ(window->textureList()->count(), 2);  // the list keeps what was outside
    EXPECT_FALSE(window->formPage()->isHidden());
}

TEST_F(WindowUploadModelTest, ALocalUploadIsStagedPackedPostedAndTheUsersFilesStay)
{
    // Packing and the unpacking below both run the real program, so the test stops here if it is
    // not found.
    ASSERT_FALSE(SevenZipRunner::Program().empty()) << "7zz is needed";
    // The window as the hub makes it.
    window.reset();
    hub->Slot_user_upload_model_show("");
    // The pointer takes over the hub's window, so TearDown destroys it like the one from SetUp.
    // The cast gives null if the hub made no such window, which the next line catches.
    window.reset(qobject_cast<WindowUploadModel *>(hub->GetUi(UiDriverManager::UiUploadModelWindow)));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_EQ(window->size(), QSize(567, 400));
    // SetUp connected the window that was just destroyed, so the count needs a connection to this
    // one.
    QObject::connect(window.get(), &WindowUploadModel::signal_upload_handed_over, [this] { ++handOvers; });
    // Taken before the upload, to show afterwards that no file was moved, removed or added in the
    // user's folder.
    const QStringList userBefore = TreeOf(user);

    AnsweringAsker asker;
    FillLocal();
    QTest::mouseClick(window->okButton(), Qt::LeftButton);
    // The window hides at once, while staging and packing go on behind it.
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(WaitForHandOver(1));
    EXPECT_TRUE(asker.questions().isEmpty());
    EXPECT_TRUE(trayLines.contains("准备上传模型，开始压缩模型数据..."));
    EXPECT_EQ(window->KeyMap().value("model_name"), "布艺 沙发");
    EXPECT_EQ(window->KeyMap().value("model_ctg"), "613");

    const std::string md5 = ThisFileCommon::GetFileMd5Hex(user + "/chair.max").toStdString();
    EXPECT_EQ(Requests("/rest//model/api/listbymd5/" + md5).size(), 1u);
    Voq_UserCollections_DataDriver *shared = MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance();
    // The hand-over is not the end of the upload: the shared driver posts later. Waiting for its
    // timer to stop as well lets the post settle before it is read.
    ASSERT_TRUE(WaitUntil([&] { return !Requests("/rest//model/api/album/0").empty() && !shared->IsUploadTimerRunning(); }));
    const auto upload = Requests("/rest//model/api/album/0").back();
    ASSERT_NE(upload.part("max_model"), nullptr);
    const QString archive = home.path() + "/posted.3vq";
    WriteBytes(archive, QByteArray::fromStdString(upload.part("max_model")->content));
    const QString out = home.path() + "/unpacked";
    // Unpacks with full paths and the password from ServerConfig; exit code 0 shows that the
    // posted archive is intact and was packed with that same password.
    ASSERT_EQ(SevenZipRunner::Run({"x", archive.toStdString(), "-o" + out.toStdString(),
                                   "-p" + ServerConfig::ModelArchivePassword(), "-y"}),
              0);
    const QStringList packed = TreeOf(out);
    EXPECT_TRUE(packed.contains("chair/chair.max")) << packed.join(" ").toStdString();
    // A texture keeps its whole absolute path below the model's folder. user starts with a slash,
    // so the entry reads chair, then the path to models/chair, then maps/wood.jpg.
    EXPECT_TRUE(packed.contains("chair" + user + "/maps/wood.jpg")) << packed.join(" ").toStdString();
    // Matches any entry containing x.jpg, so the outside texture is missed under whatever folder
    // it might have been packed.
    EXPECT_TRUE(packed.filter("x.jpg").isEmpty());
    EXPECT_EQ(ReadBytes(out + "/chair/chair.max"), "max scene of a chair");
    // The user's model, textures and thumbnail are all still there.
    EXPECT_EQ(TreeOf(user), userBefore);
    EXPECT_EQ(ReadBytes(user + "/pic.png"), thumbBytes);
}

// A thumbnail the user chooses is checked before it is decoded: one that is
// no picture or too large is told in a box and never kept for the upload;
// a good one shows, cut to its centred square.
TEST_F(WindowUploadModelTest, AChosenThumbnailIsCheckedBeforeItIsKept)
{
    const QByteArray noisy = NoisyPng(300, 200);
    WriteBytes(user + "/empty.png", QByteArray());
    WriteBytes(user + "/words.png", "a text file named as a picture");
    // Half of a real PNG still begins with a valid signature and header, so looking at the start
    // of the file is not enough to refuse it.
    WriteBytes(user + "/cut.png", noisy.left(noisy.size() / 2));
    // Both sides are beyond the 5000 pixels named in the box. Asserted, because without the file
    // the row would test something else.
    ASSERT_TRUE(WriteBlankPng(user + "/huge.png", 20000, 10000));
    WriteBytes(user + "/good.png", noisy);
    const QString noPicture = "您选择的文件不是有效的图片，请重新选择";
    const QString tooLarge = "您选择的图片大于5M或像素过大超过5000，请重新选择";
    const struct
    {
        const char *file;
        QString box; // empty: accepted
    } rows[] = {
        {"empty.png", noPicture}, {"words.png", noPicture}, {"cut.png", noPicture},
        {"huge.png", tooLarge},   {"good.png", QString()},
    };
    window->ReloadThisUI("");
    window->show();
    AnsweringAsker boxes(0);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        // Empties the thumbnail field, so the wait below cannot be met by a path from an earlier
        // row.
        window->ReloadThisUI("");
        boxes.clear();
        const QString path = user + "/" + row.file;
        picks["选择模型缩略图"] = path;
        window->chooseThumbButton()->click();
        // Either outcome ends the wait: an accepted picture fills the field, a refused one raises
        // a box.
        ASSERT_TRUE(WaitUntil([&] { return !window->thumbEdit()->text().isEmpty() || !boxes.questions().isEmpty(); }));
        if (row.box.isEmpty()) {
            EXPECT_TRUE(boxes.questions().isEmpty());
            EXPECT_EQ(window->thumbEdit()->text(), path);
            EXPECT_EQ(window->KeyMap().value("thumb_file"), path);
            // The source is 300 by 200, so a square result shows the cut; scaling the whole
            // picture to fit would give about 100 by 67.
            EXPECT_EQ(window->thumbPicture()->pixmap(Qt::ReturnByValue).size(), QSize(100, 100));
        } else {
            EXPECT_EQ(boxes.texts(), QStringList{row.box});
            EXPECT_EQ(boxes.questions().at(0).title, "提醒");
            EXPECT_TRUE(window->thumbEdit()->text().isEmpty());
            EXPECT_TRUE(window->KeyMap().value("thumb_file").isEmpty()) << "a refused picture is not kept for upload";
            EXPECT_TRUE(window->thumbPicture()->pixmap(Qt::ReturnByValue).isNull());
        }
    }
}

} // namespace
