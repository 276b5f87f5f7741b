// The earlier material upload form against the stand-in: its rows with
// "浏览", the six checks with the texts of the current form, the digits-only
// size fields, a picture choice that fills no size and an upload and an edit
// whose requests carry length and width and no "spec_" field.
#include "UploadFormFixture.h"

#include "usercenter/materials/FormUserUploadMat.h"
#include "usercenter/materials/FormUserUploadMat_ImageHandler.h"
#include "usercenter/materials/FormUserUploadMat_Input_Lengh_Width.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Binds the shared upload fixture to the earlier form class. Its two helpers read the form's grid
// by row and column, so the layout test can walk the rows as a table.
class OlderUploadFormTest : public UploadFormFixture<FormUserUploadMat>
{
protected:
    // The name has blanks at both ends and a wide inner gap: the upload test expects "旧表单 材质",
    // trimmed and with a single blank between the words. The kind "内墙漆" goes out there as ctg 7.
    void FillValid() { FillValidWith("  旧表单   材质 ", "涂料", "内墙漆"); }
    // The text of the label in a row of the form grid.
    QString RowLabel(int row)
    {
        // Row labels sit in column 1. An empty cell gives a null item and a cell with another
        // widget a failed cast; both end as an empty string, so a moved label shows up as a failed
        // comparison and not as a crash.
        QLayoutItem *item = form->formGrid()->itemAtPosition(row, 1);
        auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
        return label ? label->text() : QString();
    }
    // A row counts as required when column 0 holds an item at all; what that item is goes
    // unchecked.
    bool RowRequired(int row) { return form->formGrid()->itemAtPosition(row, 0) != nullptr; }
};

TEST_F(OlderUploadFormTest, TheRowsAndTheBrowseButton)
{
    EXPECT_EQ(form->size(), QSize(850, 594));
    // The labelled rows are the even ones, 0 to 18; the odd rows are not looked at.
    const struct {
        int row;
        const char *label;
        bool required;
    } rows[] = {
        {0, "上传到", true},     {2, "材质分类", true},  {4, "材质风格", true},  {6, "材质名称", true},
        {8, "材质编号", false},  {10, "材质长宽", false}, {12, "上传贴图", true}, {14, "品      牌", false},
        {16, "商品价格", false}, {18, "详情链接", false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(RowLabel(r.row), QString::fromUtf8(r.label));
        EXPECT_EQ(RowRequired(r.row), r.required);
    }
    // Compares widget pointers, so the cell must hold the very button the accessor hands out and
    // not one that looks like it.
    EXPECT_EQ(form->formGrid()->itemAtPosition(12, 3)->widget(), form->choosePictureButton());
    EXPECT_EQ(form->formGrid()->itemAtPosition(10, 3)->widget(), form->materialSize());
    EXPECT_EQ(form->choosePictureButton()->text(), "浏览");
    EXPECT_EQ(form->choosePictureButton()->size(), QSize(70, 35));
    EXPECT_EQ(form->choosePictureButton()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(form->brandField()->size(), QSize(242, 35));
    EXPECT_EQ(form->materialSize()->lengthField()->placeholderText(), "    请输入长度");
    EXPECT_EQ(form->materialSize()->widthField()->placeholderText(), "    请输入宽度");
    EXPECT_EQ(form->materialSize()->lengthField()->size(), QSize(90, 35));
}

TEST_F(OlderUploadFormTest, TheSizeFieldsTakeDigitsOnly)
{
    // A refused character drops out alone and the ones after it still count: "12.5" loses its dot
    // and becomes "125", "1e5" becomes "15". Full-width digits are refused like letters, and the
    // ninth digit of "123456789" is cut.
    const struct {
        const char *typed;
        const char *kept;
    } cases[] = {
        {"1200", "1200"},       {"12.5", "125"},        {"-3", "3"},           {"1e5", "15"},
        {"１２", ""},           {"123456789", "12345678"}, {" 7 ", "7"},      {"abc", ""},
    };
    for (FormMyDialog_LineEdit_C *field : {form->materialSize()->lengthField(), form->materialSize()->widthField()}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.typed);
            // The text of the case before would otherwise stand in front of the newly typed one.
            field->clear();
            Type(field, QString::fromUtf8(c.typed));
            EXPECT_EQ(field->text(), QString::fromUtf8(c.kept));
        }
    }
}

TEST_F(OlderUploadFormTest, APictureChoiceFillsNoSize)
{
    // Two starting states: with empty fields a choice that fills them fails the test, with 1200 x
    // 600 one that clears or overwrites them does.
    const struct {
        const char *length;
        const char *width;
    } cases[] = {{"", ""}, {"1200", "600"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        Reload("");
        form->materialSize()->SetLengthWidth(c.length, c.width);
        // A fatal failure inside a helper returns from the helper alone; this macro ends the test
        // too, so the checks below do not run on a form without a picture.
        ASSERT_NO_FATAL_FAILURE(ChoosePicture());
        // The field holds the path of the crop saved in the crop folder, not that of the file that
        // was picked.
        EXPECT_TRUE(form->picturePathField()->text().startsWith(FormUserUploadMat_ImageHandler::CropFolder()));
        EXPECT_TRUE(QFileInfo(form->picturePathField()->text()).isFile());
        EXPECT_EQ(form->materialSize()->GetLength(), c.length);
        EXPECT_EQ(form->materialSize()->GetWidth(), c.width);
    }
}

TEST_F(OlderUploadFormTest, OkShowsTheFirstFailingCheckAndSendsNothing)
{
    // Each change spoils one thing in a form that is otherwise valid, so the text shown names the
    // check that stopped it. A name of three blanks counts as no name, and index 0 of both lists
    // is their blank entry.
    const struct {
        const char *what;
        std::function<void()> change;
        const char *text;
    } cases[] = {
        {"no name", [&] { form->nameField()->setText("   "); }, "请填入有效的材质名称"},
        {"no picture", [&] { form->picturePathField()->clear(); }, "请选择有效的材质图片文件"},
        {"the blank style", [&] { form->styleList()->setCurrentIndex(0); }, "请选择有效的风格"},
        {"the blank kind", [&] { form->subCategoryList()->setCurrentIndex(0); }, "请选择有效的分类"},
        {"a link that is no address", [&] { form->linkField()->setText("http://[bad"); }, "无效的详情链接"},
        {"a link without scheme", [&] { form->linkField()->setText("www.example.com/a.html"); },
         "详情链接要包含http"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Reload("");
        // Has to come before the change, which it would otherwise overwrite with valid values.
        ASSERT_NO_FATAL_FAILURE(FillValid());
        c.change();
        notice->texts.clear();
        notice->icons.clear();
        const int before = closes;
        // Drops the requests made while loading and filling the form, so the count of writes below
        // belongs to OK alone.
        server->sim().clearRequests();
        form->slot_btn_window_mbtn_ok_clicked();
        EXPECT_EQ(notice->texts, QStringList({QString::fromUtf8(c.text)}));
        EXPECT_EQ(notice->icons, QStringList({kUploadErrorIcon}));
        EXPECT_EQ(closes, before);
        EXPECT_EQ(MaterialWrites(), 0);
    }
}

TEST_F(OlderUploadFormTest, AnUploadSendsTheTypedSizesAndNoSpecField)
{
    const struct {
        const char *length;
        const char *width;
    } cases[] = {{"1200", "600"}, {"", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        // The group in the argument decides the target: its id 302 is the last part of the request
        // path checked below.
        Reload("/groupInfo/{\"id\": 302, \"name\": \"客厅材质\"}");
        ASSERT_NO_FATAL_FAILURE(FillValid());
        form->materialSize()->SetLengthWidth(c.length, c.width);
        form->brandField()->setText("好 漆");
        server->sim().clearRequests();
        const int before = closes;
        form->slot_btn_window_mbtn_ok_clicked();
        EXPECT_EQ(closes, before + 1);
        const auto sent = Sent("material/api/add/302");
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_TRUE(sent[0].multipartOk);
        // The inner blank of the brand arrives as typed, while the wide gap in the name has shrunk
        // to one.
        std::map<std::string, std::string> expected = {{"mat_name", "旧表单 材质"}, {"ctg", "7"}, {"brand", "好 漆"}};
        // True for a text that is not empty: its first character is then not the terminating zero.
        if (*c.length) {
            expected["length"] = c.length;
            expected["width"] = c.width;
        } else {
            // An empty value is left out of the request.
            EXPECT_EQ(sent[0].part("length"), nullptr);
            EXPECT_EQ(sent[0].part("width"), nullptr);
        }
        for (const auto &kv : expected) {
            const auto *part = sent[0].part(kv.first);
            ASSERT_NE(part, nullptr) << kv.first;
            EXPECT_EQ(part->content, kv.second) << kv.first;
        }
        for (const char *name : {"spec_type", "spec_area", "spec_length", "spec_width"})
            EXPECT_EQ(sent[0].part(name), nullptr) << name;
        EXPECT_NE(sent[0].part("file_name"), nullptr);
        // The absence is checked twice, in the request that arrived above and here in the map the
        // form built.
        for (const char *key : {"spec_type", "spec_area", "spec_length", "spec_width"})
            EXPECT_FALSE(form->requestMap().contains(key)) << key;
    }
}

TEST_F(OlderUploadFormTest, AnEditFillsTheSizesFromTheDetailsLengthAndWidth)
{
    WithMaterials([](sim::MaterialState &s) {
        sim::SimMaterial m;
        m.ownerId = 1001;
        m.json = sim::materialJson(6100, "旧乳胶漆", 13, 2, 2);
        // The spec length differs from the detail's "length" of 600, so the field shows which of
        // the two the form read: 1200500 would come from the spec.
        m.json["spec_length"] = 1200500;
        s.materials[6100] = m;
        s.group(302)->items.emplace_back(6100, false);
        return 0;
    });
    // The PATCH path checked below names this group id before the material's id.
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetCurrentAlbumId(302);
    Reload("/modifyMode/{\"id\": 6100, \"file_name\": \"\"}");
    ASSERT_TRUE(form->isEditMode());
    EXPECT_EQ(form->nameField()->text(), "旧乳胶漆");
    EXPECT_EQ(form->materialSize()->GetLength(), "600");  // the detail's "length", not its spec
    EXPECT_FALSE(form->materialSize()->GetWidth().isEmpty());
    server->sim().clearRequests();
    // OK without a change: the sizes that were filled in must go back as they came.
    form->slot_btn_window_mbtn_ok_clicked();
    const auto sent = Sent("material/api/302/6100");
    ASSERT_EQ(sent.size(), 1u) << notice->texts.join("|").toStdString();
    EXPECT_EQ(sent[0].method, "PATCH");
    EXPECT_EQ(sent[0].part("length")->content, "600");
    EXPECT_EQ(sent[0].part("spec_length"), nullptr);
    // No picture was chosen in this edit, so no file goes along.
    EXPECT_EQ(sent[0].part("file_name"), nullptr);

    // A plain reload after the edit must empty the fields, or a new upload would start with the
    // old material's values.
    Reload("");
    EXPECT_TRUE(form->materialSize()->GetLength().isEmpty());
    EXPECT_TRUE(form->materialSize()->GetWidth().isEmpty());
    EXPECT_TRUE(form->linkField()->text().isEmpty());
}

TEST_F(OlderUploadFormTest, Picture)
{
    // Without this variable the test checks just that the chosen picture is shown; with it, an
    // image of the whole form is saved into that folder as well.
    const QString shots = qEnvironmentVariable("VOQ_SHOTS_DIR");
    ASSERT_NO_FATAL_FAILURE(FillValid());
    form->materialSize()->SetLengthWidth("1200", "600");
    EXPECT_FALSE(form->pictureBox()->pixmap(Qt::ReturnByValue).isNull());
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        EXPECT_TRUE(form->grab().save(shots + "/material_upload_older.png"));
    }
}

} // namespace
