// The plan share form: what it refuses before sending, the share request as
// the stand-in receives it (name simplified, "&" and blanks arriving whole),
// and the notices of a success and of the server's refusals.
#include "PlanCardsFixture.h"

#include "login/LoginErrorInfo.h"
#include "shell/StageLevelWidgetsContainer.h"
#include "support/KeyTyping.h"
#include "usercenter/projects/forms/FormUserShare.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

void VoqInitResources();

namespace {

const char kShareKey[] = "FormUserShare";
const char kShare[] = "/room/api/roomShare/add";

class FormUserShareTest : public PlanCardsTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PlanCardsTest::SetUp());
        VoqInitResources();
        form = std::make_unique<FormUserShare>(nullptr);
        QObject::connect(form.get(), &FormUserShare::signal_close_clicked, [this] { ++closes; });
        form->show();
        server->sim().clearRequests();
    }
    void TearDown() override
    {
        form.reset();
        PlanCardsTest::TearDown();
    }
    // Types the text key by key, as a person would; the field's limit decides what stays.
    void Type(const QString &text)
    {
        QLineEdit *field = form->nameField();
        field->setFocus();
        TypeKeys(field, text);
    }
    void OpenAndType(const QString &ids, const QString &name)
    {
        form->Slot_ReloadThisUI(kShareKey, ids);
        Type(name);
    }

    std::unique_ptr<FormUserShare> form;
    int closes = 0;
};

TEST_F(FormUserShareTest, OpeningShowsTheTitleAnEmptyBoxAndNoError)
{
    form->Slot_ReloadThisUI(kShareKey, "22");
    EXPECT_EQ(form->size(), QSize(400, 240));
    EXPECT_EQ(form->titleLabel()->text(), QString::fromUtf8("分享到指定账号"));
    EXPECT_EQ(form->nameField()->placeholderText(), QString::fromUtf8("    请输入接收分享的用户名"));
    EXPECT_EQ(form->nameField()->maxLength(), 20);
    EXPECT_EQ(form->shareIds(), "22");
    EXPECT_FALSE(form->cancelButton()->isVisible()) << "the close button and the overlay are the ways out";
    EXPECT_TRUE(form->okButton()->isVisible());
    EXPECT_EQ(form->okButton()->size(), QSize(140, 40));

    Type("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(form->nameField()->text(), "abcdefghijklmnopqrst");
    form->nameField()->clear();
    form->errorLine()->ShowError("old");
    Type("x");
    EXPECT_FALSE(form->errorLine()->isVisible()) << "an edit removes a shown error";

    // Another key changes nothing; the form's own key empties the box again.
    form->errorLine()->ShowError("old");
    form->Slot_ReloadThisUI("FormUserCreateGroup", "99");
    EXPECT_EQ(form->shareIds(), "22");
    EXPECT_FALSE(form->nameField()->text().isEmpty());
    form->Slot_ReloadThisUI(kShareKey, "21,22");
    EXPECT_EQ(form->shareIds(), "21,22");
    EXPECT_TRUE(form->nameField()->text().isEmpty());
    EXPECT_FALSE(form->errorLine()->isVisible());
}

TEST_F(FormUserShareTest, BlankNamesAreRefusedAndNothingIsSent)
{
    for (const char *name : {"", "   ", "\t "}) {
        SCOPED_TRACE(name);
        notice.texts.clear();
        OpenAndType("22", QString::fromUtf8(name));
        form->slot_btn_window_mbtn_ok_clicked();
        EXPECT_EQ(notice.texts, QStringList{QString::fromUtf8("请填入有效的用户名字")});
        EXPECT_EQ(closes, 0) << "the form stays open";
    }
    EXPECT_EQ(Hits(kShare), 0);
}

TEST_F(FormUserShareTest, TheShareReachesTheStandInWithTheNameSimplified)
{
    const struct
    {
        const char *ids, *typed, *sent, *notice;
        bool shared;
    } cases[] = {
        {"22", "single", "single", "分享成功！", true},
        {"21,22", "  single ", "single", "分享成功！", true},
        {"22", "  a   b ", "a b", "用户不存在", false},
        {"22", " x & y=1 ", "x & y=1", "用户不存在", false},
        {"22", "demo", "demo", "不能分享给自己", false},
        {"31", "single", "single", "场景不存在", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        server->sim().clearRequests();
        notice.texts.clear();
        const int before = closes;
        OpenAndType(c.ids, QString::fromUtf8(c.typed));
        form->slot_btn_window_mbtn_ok_clicked();
        EXPECT_EQ(closes, before + 1) << "the form closes before the request";
        const auto sent = server->sim().requestsTo(kShare);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].param("userName"), c.sent);
        EXPECT_EQ(sent[0].param("roomIds"), c.ids);
        EXPECT_EQ(sent[0].param("loginId"), "1001");
        EXPECT_EQ(notice.texts, QStringList{QString::fromUtf8(c.notice)});
    }
}

TEST_F(FormUserShareTest, AFaultOfTheServerShowsItsTextAndNoSuccess)
{
    sim::Fault fault;
    fault.kind = sim::Fault::Kind::Body;
    fault.status = 200;
    fault.body = R"({"success":false,"errMsg":"服务器忙"})";
    server->sim().addFault(kShare, fault);
    OpenAndType("22", "single");
    form->slot_btn_window_mbtn_ok_clicked();
    EXPECT_EQ(notice.texts, QStringList{QString::fromUtf8("服务器忙")});
}

TEST_F(FormUserShareTest, TheOverlayMakesTheFormOnceAndReopensItEmpty)
{
    QWidget window;
    window.resize(1000, 700);
    auto *overlay = new StageLevelWidgetsContainer(&window);
    window.show();
    hub->Slot_ShowFormOnStageLevelByKeyName(kShareKey, "22");
    QCoreApplication::processEvents();
    auto *shown = qobject_cast<FormUserShare *>(overlay->GetForm(kShareKey));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->shareIds(), "22");
    shown->nameField()->setText("nobody");
    shown->slot_btn_window_mbtn_ok_clicked();
    EXPECT_FALSE(overlay->isVisible()) << "a refused share leaves the form closed";

    hub->Slot_ShowFormOnStageLevelByKeyName(kShareKey, "21");
    QCoreApplication::processEvents();
    EXPECT_EQ(overlay->GetForm(kShareKey), shown);
    EXPECT_TRUE(shown->nameField()->text().isEmpty());
    EXPECT_FALSE(shown->errorLine()->isVisible());
    EXPECT_EQ(shown->shareIds(), "21");
}

} // namespace
