// The material upload form against the stand-in: its choice lists, the six
// checks of OK, the request it sends (multipart parts as the stand-in got
// them), the argument forms and the edit of an own material.
#include "UploadFormFixture.h"

#include "app/helpers/ThisImageCommon.h"
#include "data/transfers/TransferTestSupport.h"
#include "support/PictureLoads.h"
#include "usercenter/materials/FormUserUploadMat_V3.h"
#include "usercenter/materials/FormUserUploadMat_V3_ImageHandler.h"
#include "usercenter/materials/FormUserUploadMat_V3_Input_Lengh_Width.h"
#include "usercenter/materials/FormUserUploadMat_V3_Pic_Lengh_Width.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"
#include "widgets/kit/pictures/SelectUploadPic_Custom.h"
#include "widgets/kit/windows/UI_ActionMsgNotice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Gives the entries in list order with the blank ones included, so a comparison also covers
// sorting and the leading " ".
QStringList Items(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Binds the shared upload fixture to the current form; the edit tests further down build on it.
// The name in FillValid has surplus blanks and is expected as "新的 墙漆" in the request map.
class UploadFormTest : public UploadFormFixture<FormUserUploadMat_V3>
{
protected:
    // A form every check accepts: name, picture, style, wall paint's latex.
    void FillValid() { FillValidWith("  新的   墙漆 ", "墙漆", "乳胶漆"); }
};

TEST_F(UploadFormTest, AnEmptyFormListsTheUsersGroupsStylesAndParentCategories)
{
    EXPECT_EQ(form->size(), QSize(850, 594));
    // Group ids show up later in request paths: the first entry, chosen by default, uploads to
    // 301, and "客厅材质" to 302.
    EXPECT_EQ(Items(form->groupList()), QStringList({"默认分组", "客厅材质"}));
    EXPECT_EQ(Items(form->styleList()), QStringList({" ", "现代", "中式", "其他"}));
    EXPECT_EQ(form->styleList()->currentIndex(), 0);
    EXPECT_EQ(Items(form->parentCategoryList()), QStringList({" ", "涂料", "壁纸", "墙漆"}));
    // The kinds depend on the parent, so with the blank parent chosen there is nothing to list,
    // not even a blank entry.
    EXPECT_EQ(form->subCategoryList()->count(), 0);
    EXPECT_TRUE(form->materialSize()->IsLengthWidthMode());
    EXPECT_FALSE(form->isEditMode());
    EXPECT_TRUE(form->pictureSize()->IsLocked());
    EXPECT_EQ(form->nameField()->placeholderText(), "    请输入材质名称(最多50字)");
    EXPECT_EQ(form->nameField()->maxLength(), 50);
    // The path is kept in a field the user does not see; the tests read it to learn which crop was
    // chosen.
    EXPECT_FALSE(form->picturePathField()->isVisible());
    EXPECT_EQ(form->choosePictureButton()->text(), "上传贴图");
    // Where it stood on the form, beside the brand field (it lies in the rows' column).
    EXPECT_EQ(form->choosePictureButton()->mapTo(form.get(), QPoint(0, 0)), QPoint(229, 348));
}

TEST_F(UploadFormTest, AParentCategoryListsItsKindsAndWallPaintAsksForAnArea)
{
    // The cases share one form, so their order matters: wall paint switches to the area, and the
    // two after it prove the switch back. A parent without kinds still lists the blank entry,
    // while the blank parent lists nothing.
    const struct
    {
        const char *parent;
        QStringList kinds;
        bool lengthWidth;
    } cases[] = {
        {"涂料", {" ", "内墙漆", "外墙漆", "艺术漆"}, true},
        // Kinds of type 2 only; "其他" last.
        {"墙漆", {" ", "乳胶漆", "防水墙漆", "其他"}, false},
        {"壁纸", {" "}, true},
        {" ", {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parent);
        ASSERT_TRUE(ChooseText(form->parentCategoryList(), QString::fromUtf8(c.parent)));
        EXPECT_EQ(Items(form->subCategoryList()), c.kinds);
        EXPECT_EQ(form->materialSize()->IsLengthWidthMode(), c.lengthWidth);
        // isVisible is true for a widget whose parents are shown too, so these two checks need the
        // form on screen.
        EXPECT_EQ(form->materialSize()->areaBox()->isVisible(), !c.lengthWidth);
        EXPECT_EQ(form->materialSize()->lengthWidthBox()->isVisible(), c.lengthWidth);
    }
    EXPECT_EQ(form->materialSize()->areaField()->placeholderText(), "    每桶可用面积");
    EXPECT_EQ(form->materialSize()->areaUnit()->text(), "㎡/桶");
}

TEST_F(UploadFormTest, OkShowsTheFirstFailingCheckAndSendsNothing)
{
    // Cases with two faults fix the order of the checks: the name comes before the picture and the
    // picture before the style. A blank parent empties the list of kinds and so fails the kind
    // check. An ftp link is a well-formed address but gets the same text as one without a scheme.
    const struct
    {
        const char *what;
        std::function<void()> change;  // from a valid form
        const char *text;
    } cases[] = {
        {"no name", [&] { form->nameField()->setText("   "); }, "请填入有效的材质名称"},
        {"no name and no picture", [&] { form->nameField()->clear(); form->picturePathField()->clear(); },
         "请填入有效的材质名称"},
        {"no picture", [&] { form->picturePathField()->clear(); }, "请选择有效的材质图片文件"},
        {"no picture, no style", [&] { form->picturePathField()->clear(); form->styleList()->setCurrentIndex(0); },
         "请选择有效的材质图片文件"},
        {"the blank style", [&] { form->styleList()->setCurrentIndex(0); }, "请选择有效的风格"},
        {"no style at all", [&] { form->styleList()->setCurrentIndex(-1); }, "请选择有效的风格"},
        {"the blank kind", [&] { form->subCategoryList()->setCurrentIndex(0); }, "请选择有效的分类"},
        {"no parent", [&] { ChooseText(form->parentCategoryList(), " "); }, "请选择有效的分类"},
        {"a link that is no address", [&] { form->linkField()->setText("http://[bad"); }, "无效的详情链接"},
        {"a link without scheme", [&] { form->linkField()->setText("www.example.com/a.html"); },
         "详情链接要包含http"},
        {"another scheme", [&] { form->linkField()->setText("ftp://files.example.com/a.pdf"); }, "详情链接要包含http"},
        {"a scheme in capitals", [&] { form->linkField()->setText("HTTP://www.example.com"); }, ""},
        {"https", [&] { form->linkField()->setText("https://www.example.com/a.html"); }, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a fresh form, so the fault of the case before cannot be the one that is
        // reported.
        Reload("");
        ASSERT_NO_FATAL_FAILURE(FillValid());
        c.change();
        // Cleared after filling, so the lists below hold just what OK has shown.
        notice->texts.clear();
        notice->icons.clear();
        const int before = closes;
        server->sim().clearRequests();
        // An empty text marks a case that has to pass.
        const std::string expected = c.text;
        form->slot_btn_window_mbtn_ok_clicked();
        if (expected.empty()) {
            // Qt reads a scheme in capitals as "http": these pass and are sent.
            EXPECT_EQ(closes, before + 1);
            // value(0) gives an empty string when no notice came, where an index would fail on the
            // empty list.
            EXPECT_NE(notice->icons.value(0), kUploadErrorIcon);
            EXPECT_EQ(Sent("material/api/add/301").size(), 1u);
            continue;
        }
        // Comparing the whole list also proves that the form stops at the first fault and adds no
        // second notice.
        EXPECT_EQ(notice->texts, QStringList({QString::fromUtf8(c.text)}));
        EXPECT_EQ(notice->icons, QStringList({kUploadErrorIcon}));
        EXPECT_EQ(closes, before) << "the form stays open";
        EXPECT_EQ(MaterialWrites(), 0);
    }
}

TEST_F(UploadFormTest, TheRequestReachesTheStandInAsMultipartParts)
{
    // Each case names the parts it adds and those that must be missing. Wall paint sends spec_type
    // 1 and the area as typed, "12.5". The others send spec_type 2 and their sizes in thousandths:
    // 0.5 becomes 500 and 0.01 becomes 10. Empty sizes are not left out but go as "0".
    const struct
    {
        const char *what;
        const char *parent, *kind, *length, *width, *area;
        std::map<std::string, std::string> parts;
        std::vector<std::string> absent;
    } cases[] = {
        {"wall paint: an area", "墙漆", "乳胶漆", "", "", "12.5",
         {{"ctg", "13"}, {"spec_type", "1"}, {"spec_area", "12.5"}}, {"spec_length", "spec_width"}},
        {"half a millimetre and a hundredth", "涂料", "外墙漆", "0.5", "0.01", "",
         {{"ctg", "8"}, {"spec_type", "2"}, {"spec_length", "500"}, {"spec_width", "10"}}, {"spec_area"}},
        {"empty sizes", "涂料", "内墙漆", "", "", "", {{"ctg", "7"}, {"spec_length", "0"}, {"spec_width", "0"}}, {}},
        {"a metre and more, as plain digits", "涂料", "艺术漆", "1000", "12345.67", "",
         {{"ctg", "9"}, {"spec_length", "1000000"}, {"spec_width", "12345670"}}, {}},
        {"under a metre as before", "涂料", "艺术漆", "12.5", "800", "",
         {{"spec_length", "12500"}, {"spec_width", "800000"}}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Reload("");
        form->nameField()->setText("  新的   材质 ");
        ASSERT_NO_FATAL_FAILURE(ChoosePicture());
        ASSERT_TRUE(ChooseText(form->styleList(), "其他"));
        // The parent has to be chosen before the kind, since choosing it is what fills the list of
        // kinds.
        ASSERT_TRUE(ChooseText(form->parentCategoryList(), QString::fromUtf8(c.parent)));
        ASSERT_TRUE(ChooseText(form->subCategoryList(), QString::fromUtf8(c.kind)));
        ASSERT_TRUE(ChooseText(form->groupList(), "客厅材质"));
        // The blanks around the number are gone in the request, which is expected to carry "N-1".
        form->numberField()->setText(" N-1 ");
        form->priceField()->setText("88");
        form->brandField()->setText("好 漆");
        // The "&" and "?" have to arrive unchanged, as a multipart part carries its text without
        // URL escaping.
        form->linkField()->setText("http://www.example.com/a?b=c&d");
        // Goes into the form after the parent, because the parent decides whether the length and
        // width or the area is in use.
        form->materialSize()->SetLengthWidth(c.length, c.width);
        form->materialSize()->SetArea(c.area);
        // Read before OK, so the file can be compared with what was sent whatever the form does to
        // its fields afterwards.
        const QString crop = form->picturePathField()->text();
        server->sim().clearRequests();
        const int before = closes;
        form->slot_btn_window_mbtn_ok_clicked();
        EXPECT_EQ(closes, before + 1);

        const auto sent = Sent("material/api/add/302");
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_TRUE(sent[0].multipartOk);
        // What the cases have in common. "length" and "width" are the size of the chosen picture,
        // height 300 and width 402, and are apart from the "spec_" sizes typed by the user.
        std::map<std::string, std::string> expected = {
            {"mat_name", "新的 材质"}, {"mat_id", "N-1"}, {"style", "9"}, {"price", "88"}, {"brand", "好 漆"},
            {"click_url", "http://www.example.com/a?b=c&d"}, {"length", "300"}, {"width", "402"}};
        // The parts of the case are added to the common ones and would replace one of the same
        // name.
        for (const auto &kv : c.parts)
            expected[kv.first] = kv.second;
        for (const auto &kv : expected) {
            const auto *part = sent[0].part(kv.first);
            // Stops at a missing part, since the next line reads through the pointer.
            ASSERT_NE(part, nullptr) << kv.first;
            EXPECT_EQ(part->content, kv.second) << kv.first;
        }
        for (const std::string &name : c.absent)
            EXPECT_EQ(sent[0].part(name), nullptr) << name;
        const auto *file = sent[0].part("file_name");
        ASSERT_NE(file, nullptr);
        QFile cropFile(crop);
        ASSERT_TRUE(cropFile.open(QIODevice::ReadOnly));
        // The bytes that arrived must equal the crop file on disk, so the saved crop is what goes
        // out, with no second encoding.
        EXPECT_EQ(QByteArray::fromStdString(file->content), cropFile.readAll());
        EXPECT_EQ(form->requestMap().value("mat_path"), crop);
        // The map holds the id of the chosen group as text, not its name.
        EXPECT_EQ(form->requestMap().value("mat_group"), "302");
    }
}

TEST_F(UploadFormTest, WithoutGroupsTheUploadNamesGroupZero)
{
    WithMaterials([](sim::MaterialState &s) {
        s.groups.clear();
        return 0;
    });
    // Fetches the now empty list, and the reload after it builds the form's group box from that.
    ASSERT_TRUE(vr->ApiGetMyMaterialGroups());
    Reload("");
    EXPECT_EQ(form->groupList()->count(), 0);
    ASSERT_NO_FATAL_FAILURE(FillValid());
    form->slot_btn_window_mbtn_ok_clicked();
    EXPECT_EQ(form->requestMap().value("mat_group"), "0");
    // The map carries ids where the form shows texts: style "1" and kind "13" for the entries
    // chosen by FillValid.
    EXPECT_EQ(form->requestMap().value("mat_style"), "1");
    EXPECT_EQ(form->requestMap().value("mat_ctg"), "13");
    EXPECT_EQ(form->requestMap().value("mat_name"), "新的 墙漆");
    // Group 0 is none of the user's: the stand-in stores nothing.
    EXPECT_EQ(Sent("material/api/add/0").size(), 1u);
}

TEST_F(UploadFormTest, TheNoticeTellsTheOutcomeOfAnUpload)
{
    // The designer: done; the brand account: done with what remains; a
    // refused quota: the limit picture.
    ASSERT_NO_FATAL_FAILURE(FillValid());
    // The first of three uploads, made as the user the fixture signed in.
    form->slot_btn_window_mbtn_ok_clicked();
    EXPECT_EQ(notice->texts, QStringList({"上传成功"}));
    EXPECT_EQ(Sent("material/api/add/301").size(), 1u);

    // Both sessions are ended before the other account signs in. The user data is then reset and
    // loaded anew, and the reload comes last so that the form lists the brand account's groups.
    l1->ClearSession();
    l2->ClearSession();
    ASSERT_NO_FATAL_FAILURE(SignInBoth("brand", "brand123"));
    vr->ResetUserData();
    hub->LoadMaterialDataAfterLogin();
    WithMaterials([](sim::MaterialState &s) {
        s.forceRemain = true;
        s.remain = 7;
        return 0;
    });
    Reload("");
    ASSERT_NO_FATAL_FAILURE(FillValid());
    notice->texts.clear();
    form->slot_btn_window_mbtn_ok_clicked();
    EXPECT_EQ(notice->texts, QStringList({"上传成功，剩余上传次数：7"}));

    WithMaterials([](sim::MaterialState &s) {
        // The next upload is answered with status 400 and error code 2, which the form must show
        // as the limit picture and not as a text.
        s.forceUploadStatus = true;
        s.uploadStatus = 400;
        s.uploadErrCode = 2;
        return 0;
    });
    Reload("");
    ASSERT_NO_FATAL_FAILURE(FillValid());
    notice->texts.clear();
    form->slot_btn_window_mbtn_ok_clicked();
    EXPECT_TRUE(notice->texts.isEmpty());
    // Has to hold before the entry is read by index below.
    ASSERT_EQ(notice->limits.size(), 1);
    // Compares the pictures and not the keys: the limit shown has to look like that of
    // "matLimite".
    EXPECT_EQ(UI_ActionMsgNotice::LimitLookOf(notice->limits[0]).picture,
              UI_ActionMsgNotice::LimitLookOf("matLimite").picture);
}

TEST_F(UploadFormTest, ArgumentFormsChooseAGroupOrLeaveTheFormEmpty)
{
    // A group is chosen by its name, with or without an id. An unknown name, JSON without its
    // closing brace, a missing object or another text all fall back to the first group. A material
    // argument with bad JSON still turns on edit mode, with material id 0.
    const struct
    {
        const char *arguments;
        const char *group;
        bool editMode;
    } cases[] = {
        {"/groupInfo/{\"id\": 302, \"name\": \"客厅材质\"}", "客厅材质", false},
        {"/groupInfo/{\"name\": \"默认分组\"}", "默认分组", false},
        {"/groupInfo/{\"name\": \"不存在\"}", "默认分组", false},
        {"/groupInfo/{\"name\": \"客厅材质\"", "默认分组", false},
        {"/groupInfo/", "默认分组", false},
        {"/groupInfo", "默认分组", false},
        {"something else", "默认分组", false},
        {"/modifyMode/{not json", "默认分组", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments);
        // From a form left in another state.
        Reload("/groupInfo/{\"name\": \"客厅材质\"}");
        form->nameField()->setText("留下的");
        Reload(QString::fromUtf8(c.arguments));
        EXPECT_EQ(form->groupList()->currentText(), QString::fromUtf8(c.group));
        EXPECT_EQ(form->isEditMode(), c.editMode);
        EXPECT_TRUE(form->nameField()->text().isEmpty());
        EXPECT_EQ(form->materialId(), 0);
    }
    // A bad material JSON leaves an empty form in edit mode: OK stops at the name.
    server->sim().clearRequests();
    form->slot_btn_window_mbtn_ok_clicked();
    EXPECT_EQ(notice->texts.last(), "请填入有效的材质名称");
    EXPECT_EQ(MaterialWrites(), 0);
}

class UploadFormEditTest : public UploadFormTest
{
protected:
    void SetUp() override
    {
        // A failed assertion in the base SetUp returns from that function alone; the macro keeps
        // this one from going on with a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(UploadFormTest::SetUp());
        // The designer's own latex paint in the living-room group (302), 1.2 m x 0.6 m.
        WithMaterials([](sim::MaterialState &s) {
            sim::SimMaterial m;
            m.ownerId = 1001;
            m.json = sim::materialJson(6100, "旧乳胶漆", 13, 2, 2);
            m.json["price"] = "120";
            m.json["brand"] = "老牌子";
            m.json["click_url"] = "http://www.example.com/old.html";
            // In thousandths, so the form is expected to show 1200.5. The fraction proves that the
            // decimals survive both ways.
            m.json["spec_length"] = 1200500;
            s.materials[6100] = m;
            // The material is entered in the group as well as in the table of materials, since an
            // edit addresses it by both: 302, then 6100.
            s.group(302)->items.emplace_back(6100, false);
            return 0;
        });
        MMSCMibSingleton<Cache_DataDriver>::instance()->SetCurrentAlbumId(302);
    }
};

TEST_F(UploadFormEditTest, AnEditFillsTheFormFromTheDetailAndPatchesTheMaterial)
{
    // The argument gives just the id and an empty picture address; the values checked below come
    // from the detail.
    Reload("/modifyMode/{\"id\": 6100, \"file_name\": \"\"}");
    EXPECT_TRUE(form->isEditMode());
    EXPECT_EQ(form->materialId(), 6100);
    EXPECT_EQ(form->groupList()->currentText(), "客厅材质");
    EXPECT_EQ(form->nameField()->text(), "旧乳胶漆");
    EXPECT_EQ(form->numberField()->text(), "M6100");
    EXPECT_EQ(form->styleList()->currentText(), "中式");
    // The detail names the kind, 13; the parent shown is the one that this kind belongs to.
    EXPECT_EQ(form->parentCategoryList()->currentText(), "墙漆");
    EXPECT_EQ(form->subCategoryList()->currentText(), "乳胶漆");
    EXPECT_EQ(form->priceField()->text(), "120");
    EXPECT_EQ(form->brandField()->text(), "老牌子");
    EXPECT_EQ(form->linkField()->text(), "http://www.example.com/old.html");
    // The picture size comes from the detail's "length", apart from the spec length of 1200.5
    // checked below.
    EXPECT_EQ(form->pictureSize()->GetLength(), "600");
    // The detail's spec_type 2 wins over the wall-paint parent.
    EXPECT_TRUE(form->materialSize()->IsLengthWidthMode());
    EXPECT_EQ(form->materialSize()->GetLength(), "1200.5");
    EXPECT_EQ(form->materialSize()->GetWidth(), "0.6");

    const struct
    {
        const char *what;
        bool newPicture;
    } cases[] = {{"without a new picture", false}, {"with a new picture", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // An argument without "file_name" is accepted as well. Each round loads the material anew,
        // so the second does not begin with the fields of the first.
        Reload("/modifyMode/{\"id\": 6100}");
        form->nameField()->setText("新乳胶漆");
        if (c.newPicture) {
            ASSERT_NO_FATAL_FAILURE(ChoosePicture());
        }
        server->sim().clearRequests();
        form->slot_btn_window_mbtn_ok_clicked();
        const auto sent = Sent("material/api/302/6100");
        ASSERT_EQ(sent.size(), 1u) << notice->texts.join("|").toStdString();
        EXPECT_EQ(sent[0].method, "PATCH");
        ASSERT_TRUE(sent[0].multipartOk);
        EXPECT_EQ(sent[0].part("mat_name")->content, "新乳胶漆");
        // The way back of the conversion: 1200.5 from the field becomes 1200500 again, so an edit
        // that leaves the size alone does not alter it.
        EXPECT_EQ(sent[0].part("spec_length")->content, "1200500");
        EXPECT_EQ(sent[0].part("spec_width")->content, "600");
        EXPECT_EQ(sent[0].part("style")->content, "2");
        // The file goes along just when a new picture was chosen; otherwise the request leaves it
        // out.
        EXPECT_EQ(sent[0].part("file_name") != nullptr, c.newPicture);
        // In an edit the map's "mat_id" is the id of the material, whereas the part of that name
        // in the upload test carried the typed number "N-1".
        EXPECT_EQ(form->requestMap().value("mat_id"), "6100");
        EXPECT_EQ(form->requestMap().value("mat_path").isEmpty(), !c.newPicture);
        const std::string stored = WithMaterials([](sim::MaterialState &s) {
            return s.materials[6100].json["mat_name"].asString();
        });
        EXPECT_EQ(stored, "新乳胶漆");
    }

    // A new upload after the edit shows nothing of the material.
    Reload("");
    EXPECT_FALSE(form->isEditMode());
    EXPECT_TRUE(form->nameField()->text().isEmpty());
    EXPECT_TRUE(form->linkField()->text().isEmpty());
    EXPECT_TRUE(form->priceField()->text().isEmpty());
    EXPECT_TRUE(form->materialSize()->GetLength().isEmpty());
    EXPECT_EQ(form->subCategoryList()->count(), 0);
}

TEST_F(UploadFormEditTest, UnknownStyleOrKindStopsTheEditAtItsCheck)
{
    // In the second case the style, 1, is one the list knows, so the check of the style passes and
    // that of the kind is reached.
    const struct
    {
        const char *what;
        int style, ctg;
        const char *text;
    } cases[] = {
        {"a style the list does not know", 77, 13, "请选择有效的风格"},
        {"a kind under another top-level category", 1, 6, "请选择有效的分类"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Changes the stored material before the reload, because the form takes style and kind
        // from the detail it then fetches.
        WithMaterials([&](sim::MaterialState &s) {
            s.materials[6100].json["style"] = c.style;
            s.materials[6100].json["ctg"] = c.ctg;
            return 0;
        });
        // The id comes as a JSON string here and has to be read as the number 6100 all the same.
        Reload("/modifyMode/{\"id\": \"6100\"}");
        EXPECT_EQ(form->materialId(), 6100);
        server->sim().clearRequests();
        form->slot_btn_window_mbtn_ok_clicked();
        EXPECT_EQ(notice->texts.last(), QString::fromUtf8(c.text));
        // An edit that fails a check must not send a request that would write the unknown value
        // over the stored one.
        EXPECT_EQ(MaterialWrites(), 0);
    }
}

// The material's cached picture is read and decoded on a worker: the form
// has answered (what it showed still showing) before it arrives; a cached
// file that is no picture leaves the default album picture.
TEST_F(UploadFormEditTest, ACachedPictureArrivesAfterTheFormAnswered)
{
    const QString url = QString::fromStdString(server->origin()) + "/static/png/40x40/held-edit.png";
    // The cache file's place follows from the address, so writing a file there makes the form find
    // it as already loaded.
    const QString file = PictureCacheFile::LocalPath(url);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    QLabel reference;
    const int side = FormUserUploadMatBase::PictureBoxSide;
    // Draws the default album picture into a label of the form's size, which gives the image that
    // the second case is compared with.
    ThisImageCommon::SetLabelPicture(&reference, side, side, kDefaultAlbumPicture, false, false, true, false);
    const QImage album = reference.pixmap(Qt::ReturnByValue).toImage();
    struct Case
    {
        const char *name;
        // Empty bytes mean that a red picture is painted and saved; other bytes are written as
        // they are.
        QByteArray bytes;  // of the cached file
        bool red;          // else the default album picture
    } cases[] = {
        {"a picture", QByteArray(), true},
        {"no picture", "these bytes are no picture", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes.isEmpty()) {
            QImage red(40, 40, QImage::Format_RGB32);
            red.fill(Qt::red);
            ASSERT_TRUE(red.save(file, "PNG"));
        } else {
            ASSERT_TRUE(transfertest::WriteAll(file, c.bytes));
        }
        // Takes away the picture of the case before, which could otherwise pass for the new one.
        Reload("");
        // Tells whether the expected picture is up: in the first case by the colour of the middle
        // pixel, in the second by comparing the whole image with the album picture.
        auto shows = [&] {
            const QImage shown = form->pictureBox()->pixmap(Qt::ReturnByValue).toImage();
            if (shown.isNull())
                return false;
            return c.red ? shown.pixelColor(shown.width() / 2, shown.height() / 2) == QColor(Qt::red)
                         : shown == album;
        };
        {
            // Holds the worker pool back for this block, so the picture cannot arrive while the
            // checks run. Without it the outcome would depend on how fast the worker is.
            transfertest::PoolHold hold;
            Reload(QString("/modifyMode/{\"id\": 6100, \"file_name\": \"%1\"}").arg(url));
            EXPECT_EQ(form->materialId(), 6100);
            EXPECT_FALSE(shows()) << "not before the worker read the file";
        }
        // Comes after the block because the held pool has to be let go first; the loads could not
        // settle before that.
        ASSERT_TRUE(SettlePictureLoads());
        EXPECT_TRUE(shows());
    }
}

TEST_F(UploadFormEditTest, AFailedDetailLeavesTheFieldsEmptyAndTheMaskClosed)
{
    int starts = 0;
    // Connected before the reload so that its loading signal is counted. With the form as context
    // object the connection ends together with the form.
    QObject::connect(hub, &UiDriverManager::signal_api_start_loading, form.get(), [&starts] { ++starts; });
    Reload("/modifyMode/{\"id\": 999999}");
    EXPECT_EQ(starts, 1);
    // The failure does not turn the form back into one for a new upload; it stays in edit mode
    // with empty fields.
    EXPECT_TRUE(form->isEditMode());
    EXPECT_TRUE(form->nameField()->text().isEmpty());
    EXPECT_EQ(form->subCategoryList()->count(), 0);
    EXPECT_FALSE(form->pictureBox()->pixmap(Qt::ReturnByValue).isNull()) << "the default album picture";
}

} // namespace
