// The group and name form: its three modes, the name checks of each, and the
// requests that reach the stand-in (names percent-encoded, arriving whole).
#include "MaterialFormsFixture.h"

#include "login/LoginErrorInfo.h"
#include "shell/StageLevelWidgetsContainer.h"
#include "usercenter/materials/FormUserCreateGroup.h"
#include "usercenter/materials/FormUserUploadMat_V3.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"

#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Puts the form through the modes its argument string selects: empty for a new group, modify with
// a group id for a rename, EditMat with a group id and a material id for a material's name. A test
// reloads the form with such a string, types a name, calls the OK slot, then compares the count of
// close signals and the requests the server logged. A refusal leaves the count alone and sends no
// write. Closing by itself doesn't prove a request, because malformed arguments close the form
// too. The last test reaches this form and the upload form through the overlay that hosts them.
const char kCreateGroupKey[] = "FormUserCreateGroup";

class GroupFormTest : public MaterialFormTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MaterialFormTest::SetUp());
        form = std::make_unique<FormUserCreateGroup>(nullptr);
        QObject::connect(form.get(), &FormUserCreateGroup::signal_close_clicked, [this] { ++closes; });
        form->show();
    }
    void TearDown() override
    {
        form.reset();
        MaterialFormTest::TearDown();
    }

    // Opens the form in a mode and types the name into it as a person would.
    void OpenAndType(const QString &arguments, const QString &name)
    {
        // Reloading comes first because it empties the field and sets the length limit that the
        // typing then meets.
        form->Slot_ReloadThisUI(kCreateGroupKey, arguments);
        Type(form->nameField(), name);
    }

    // Reads the names the server holds, not those the client shows. They are copied inside the
    // callback, so no pointer into the state leaves it.
    std::vector<std::string> GroupNames()
    {
        return WithMaterials([](sim::MaterialState &s) {
            std::vector<std::string> names;
            for (const auto *g : s.groupsOf(1001))
                names.push_back(g->name);
            return names;
        });
    }

    std::unique_ptr<FormUserCreateGroup> form;
    // Only ever grows, so a test notes the value just before OK and compares with that.
    int closes = 0;
};

TEST_F(GroupFormTest, EachModeHasItsTitleLimitAndPlaceholder)
{
    // The order of the rows matters: "something" must follow the EditMat row to show that its
    // texts are kept, and the last row shows that empty arguments bring the group texts back.
    const struct
    {
        const char *arguments, *title;
        int limit;
        const char *placeholder;
    } cases[] = {
        {"", "新建分组", 8, "请输入分组名称(最多8字)"},
        {"modify/301", "修改分组名字", 8, "请输入分组名称(最多8字)"},
        {"EditMat/302/6001", "修改材质名字", 50, "请输入新的材质名字"},
        // Other arguments keep the last mode's texts.
        {"something", "修改材质名字", 50, "请输入新的材质名字"},
        {"", "新建分组", 8, "请输入分组名称(最多8字)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments);
        // An old name and an old error are planted each round, so the empty field and the hidden
        // line further down prove that the reload cleared them.
        form->nameField()->setText("旧的名字");
        form->errorLine()->ShowError("旧的错误");
        form->Slot_ReloadThisUI(kCreateGroupKey, QString::fromUtf8(c.arguments));
        EXPECT_EQ(form->titleLabel()->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(form->nameField()->maxLength(), c.limit);
        EXPECT_EQ(form->nameField()->placeholderText(), QString::fromUtf8(c.placeholder));
        EXPECT_TRUE(form->nameField()->text().isEmpty());
        EXPECT_FALSE(form->errorLine()->isVisible());
        EXPECT_EQ(form->modeArguments(), QString::fromUtf8(c.arguments));
    }
    // The last row left the arguments empty, so a reload wrongly taken from this key would show as
    // modify/1.
    form->Slot_ReloadThisUI("FormUserCreateGroupX", "modify/1");
    EXPECT_EQ(form->modeArguments(), "") << "another key is ignored";
    EXPECT_EQ(form->size(), QSize(400, 240));
    Type(form->nameField(), "一二三四五六七八九十");
    EXPECT_EQ(form->nameField()->text(), "一二三四五六七八");
}

TEST_F(GroupFormTest, RefusedNamesStayInTheFormWithTheReason)
{
    // An empty reason marks an accepted name. " 客厅   材质" becomes "客厅 材质", and the space left
    // inside makes it differ from 客厅材质. That row renames group 302, so the rows that need 客厅材质 to
    // be taken stand before it.
    const struct
    {
        const char *arguments, *name, *reason;
        // After a refusal the group modes empty the field, while the material mode keeps what was
        // typed.
        bool fieldKept;
    } cases[] = {
        {"", "", "无效的名字:请填入有效的名字", false},
        {"", "   ", "无效的名字:请填入有效的名字", false},
        {"", "默认分组", "无效的名字:该名字系统占用，请使用其他的名字", false},
        {"modify/301", "默认分组", "无效的名字:该名字系统占用，请使用其他的名字", false},
        {"", "a/b", "无效的名字:该名字包含不可用的符号 /，请去除", false},
        {"modify/301", "/", "无效的名字:该名字包含不可用的符号 /，请去除", false},
        {"", "客厅材质", "无效的名字:该名字已经存在了", false},
        // Its own name is an existing name too.
        {"modify/302", "客厅材质", "无效的名字:该名字已经存在了", false},
        {"modify/302", " 客厅   材质", "", false},
        {"EditMat/302/6001", " ", "无效的名字:请填入有效的名字", true},
        {"EditMat/302/6001", "木/纹", "无效的名字:该名字包含不可用的符号，请去除", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.arguments) + " " + c.name);
        OpenAndType(QString::fromUtf8(c.arguments), QString::fromUtf8(c.name));
        // Cleared after the form is opened, so whatever is counted later comes from OK.
        server->sim().clearRequests();
        const int before = closes;
        form->slot_btn_window_mbtn_ok_clicked();
        if (!*c.reason) {
            EXPECT_EQ(closes, before + 1) << "accepted";
            continue;
        }
        EXPECT_TRUE(form->errorLine()->isVisible());
        EXPECT_EQ(form->errorLine()->text(), QString::fromUtf8(c.reason));
        EXPECT_EQ(form->nameField()->text(), c.fieldKept ? QString::fromUtf8(c.name) : QString());
        EXPECT_EQ(closes, before);
        EXPECT_EQ(MaterialWrites(), 0);
        // Typing hides the reason again.
        Type(form->nameField(), "x");
        EXPECT_FALSE(form->errorLine()->isVisible());
    }
}

TEST_F(GroupFormTest, AcceptedNamesCloseTheFormAndReachTheStandInWhole)
{
    // Outer spaces go and inner runs shrink to one, so " 书房  材质" arrives as "书房 材质". In a form
    // body sent unencoded, "a&b=c+d" would end at the & and a plus would be read as a space.
    const struct
    {
        const char *what, *arguments, *typed;
        std::string method, path, field, arrives;
    } cases[] = {
        {"a new group", "", " 书房  材质", "POST", "material/api/group/", "name", "书房 材质"},
        {"a name differing in letter case", "", "Wood", "POST", "material/api/group/", "name", "Wood"},
        {"the same, in other letters", "", "wood", "POST", "material/api/group/", "name", "wood"},
        {"a rename with form characters", "modify/302", "a&b=c+d", "PATCH", "material/api/group/302", "name",
         "a&b=c+d"},
        {"a material rename", "EditMat/302/6001", "a&b=c+d", "PATCH", "material/api/302/6001", "mat_name",
         "a&b=c+d"},
        {"默认分组 names a material", "EditMat/302/6001", "默认分组", "PATCH", "material/api/302/6001", "mat_name",
         "默认分组"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The names as the user centre knows them after each change.
        ASSERT_TRUE(vr->ApiGetMyMaterialGroups());
        OpenAndType(QString::fromUtf8(c.arguments), QString::fromUtf8(c.typed));
        server->sim().clearRequests();
        const int before = closes;
        form->slot_btn_window_mbtn_ok_clicked();
        EXPECT_EQ(closes, before + 1);
        EXPECT_FALSE(form->errorLine()->isVisible());
        const auto sent = Sent(c.path);
        // Exactly one request: this also catches a name sent twice, and guards the reads of
        // sent[0].
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, c.method);
        EXPECT_EQ(sent[0].param(c.field), c.arrives);
    }
    const auto names = GroupNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "书房 材质"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "a&b=c+d"), names.end());
    // Material 6001 was renamed twice above, so the later name must be the one stored. The name
    // reserved among groups is allowed for a material.
    const std::string material = WithMaterials([](sim::MaterialState &s) {
        return s.materials[6001].json["mat_name"].asString();
    });
    EXPECT_EQ(material, "默认分组");
}

TEST_F(GroupFormTest, MalformedArgumentsCloseWithoutARequest)
{
    // Each string lacks a usable id: "modify/x" has no number, "EditMat/301/" an empty material
    // part. The typed name is valid, so the arguments alone are what keeps the request back.
    for (const char *arguments : {"modify", "modify/", "modify/x", "EditMat/301", "EditMat/301/", "EditMat"}) {
        SCOPED_TRACE(arguments);
        OpenAndType(arguments, "好名字");
        server->sim().clearRequests();
        const int before = closes;
        form->slot_btn_window_mbtn_ok_clicked();
        EXPECT_EQ(closes, before + 1);
        EXPECT_EQ(MaterialWrites(), 0);
    }
}

TEST_F(GroupFormTest, ANewGroupAfterAMaterialRenameStartsFromTheGroupMode)
{
    // The name has 14 characters, which fit the material limit of 50 but not the group limit of 8;
    // the reload has to replace the limit as well as the text.
    OpenAndType("EditMat/302/6001", "很长的材质名字很长的材质名字");
    EXPECT_EQ(form->nameField()->text(), "很长的材质名字很长的材质名字");
    form->Slot_ReloadThisUI(kCreateGroupKey, "");
    EXPECT_EQ(form->titleLabel()->text(), "新建分组");
    EXPECT_EQ(form->nameField()->maxLength(), 8);
    EXPECT_TRUE(form->nameField()->text().isEmpty());
}

} // namespace

namespace {

// Both forms as the overlay makes them for their keys: refreshed through the
// overlay, and an accepted OK hides the whole overlay.
TEST_F(MaterialFormTest, TheOverlayMakesBothFormsForTheirKeys)
{
    QWidget window;
    window.resize(1130, 760);
    // Declared after its parent, so it is destroyed first; the other way round the window would
    // try to delete an object on the stack.
    StageLevelWidgetsContainer overlay(&window);
    overlay.setGeometry(0, 0, 1130, 760);
    window.show();

    overlay.Slot_ShowFormOnStageLevelByKeyName("FormUserUploadMat", "/groupInfo/{\"name\": \"客厅材质\"}");
    // The cast gives null for a missing form as well as for one of another type, and the assert
    // stops before the pointer is used.
    auto *upload = qobject_cast<FormUserUploadMat_V3 *>(overlay.GetForm("FormUserUploadMat"));
    ASSERT_NE(upload, nullptr);
    EXPECT_TRUE(upload->isVisible());
    EXPECT_EQ(upload->groupList()->currentText(), "客厅材质");
    emit upload->cancelButton()->clicked();
    EXPECT_FALSE(overlay.isVisible());

    overlay.Slot_ShowFormOnStageLevelByKeyName("FormUserCreateGroup", "modify/302");
    auto *group = qobject_cast<FormUserCreateGroup *>(overlay.GetForm("FormUserCreateGroup"));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(overlay.isVisible());
    // The pointer from the first show is used again here, so the overlay must keep the earlier
    // form alive and merely hide it when another key is shown.
    EXPECT_FALSE(upload->isVisible());
    EXPECT_EQ(group->titleLabel()->text(), "修改分组名字");
    EXPECT_EQ(upload->groupList()->currentText(), "客厅材质") << "another key leaves the upload form alone";
    group->nameField()->setText("卧室材质");
    group->slot_btn_window_mbtn_ok_clicked();
    EXPECT_FALSE(overlay.isVisible());
    ASSERT_EQ(Sent("material/api/group/302").size(), 1u);
    EXPECT_EQ(Sent("material/api/group/302")[0].param("name"), "卧室材质");
}

} // namespace
