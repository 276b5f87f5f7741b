/*
 * Drives the forms for nick, password and mobile number by typing into their fields and calling
 * their click handlers, then checks the error lines, the notice, the close requests and what
 * reached the simulated server. Tests that need an account sign in first; a local refusal must
 * show its text without a request, while a success must close the form and reach the account or
 * the page. Two tests check static functions of the forms alone, and the last one lets the overlay
 * make each form from its key.
 */
#include "AccountTestSupport.h"

#include "login/controls/UI_SendVerifyCodeButton.h"
#include "shell/StageLevelWidgetsContainer.h"
#include "support/AnsweringAsker.h"
#include "usercenter/account/FormUserChangeMobile.h"
#include "usercenter/account/FormUserChangeMobile_B.h"
#include "usercenter/account/FormUserChangeNick.h"
#include "usercenter/account/FormUserChangePassword.h"
#include "usercenter/account/UserCenterPageAccount.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"
#include "widgets/kit/labels/GN_QLabel.h"

#include <json/json.h>

#include <gtest/gtest.h>

namespace {

// Gives n different Chinese characters from U+4E00 upwards, each a single QChar: CjkForm(3) holds
// U+4E00, U+4E01 and U+4E02.
QString CjkForm(int n)
{
    QString text;
    for (int i = 0; i < n; ++i)
        text += QChar(0x4E00 + i);
    return text;
}

// Counts the form's close requests with a context the test owns.
std::shared_ptr<int> Closes(FormMyDialogBase *form, QObject *context)
{
    // The lambda holds its own share of the counter, so a late signal never writes to freed
    // memory. The connection ends with the form or with the context, whichever goes first.
    auto n = std::make_shared<int>(0);
    QObject::connect(form, &FormMyDialogBase::signal_close_clicked, context, [n] { ++*n; });
    return n;
}

// Makes the server answer with this body under status 200, so the form has to find the failure in
// the body and not in the HTTP status.
sim::Fault Reply(const std::string &body)
{
    sim::Fault fault;
    fault.kind = sim::Fault::Kind::Body;
    fault.status = 200;
    fault.body = body;
    return fault;
}

} // namespace

// ---- nick --------------------------------------------------------------------------

TEST(FormUserChangeNickCheck, LocalRules)
{
    const QString format = QString::fromUtf8("昵称格式错误");
    // The verdict for a nick that looks like a mobile number: exactly eleven characters with 3, 4,
    // 7 or the bar in second place. Ten or twelve digits pass, and so does a number starting with
    // 16.
    const QString mobile = QString::fromUtf8("昵称格式不允许");
    struct Row { QString nick; QString verdict; };
    const Row rows[] = {
        {CjkForm(13), QString()},
        {CjkForm(14), format},
        {QString(26, 'a'), QString()},
        {QString(27, 'a'), format},
        {"", format},
        {"a{b", format},
        {"a}b", format},
        {"a[b", format},
        {"a\"b", format},
        {"a\\b", format},
        {"a(b)", QString()},
        {"13912345678", mobile},
        {"14912345678", mobile},
        {"17912345678", mobile},
        {"1|912345678", mobile},  // the class holds the bar as well
        {"16912345678", QString()},
        {"1391234567", QString()},
        {"139123456789", QString()},
    };
    for (const Row &r : rows)
        EXPECT_EQ(FormUserChangeNick::CheckNick(r.nick), r.verdict) << r.nick.toStdString();
}

using AccountFormsTest = AccountTest;

TEST_F(AccountFormsTest, NickFormFlows)
{
    // An ASSERT inside SignIn leaves only SignIn itself; this wrapper ends the test as well when
    // the sign-in fails.
    ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo123", 1001));
    // Made before the change, because the page is expected to take up the new nick while it is
    // open.
    UserCenterPageAccount page(nullptr);
    FormUserChangeNick form(nullptr);
    auto closes = Closes(&form, context.get());
    form.Slot_ReloadThisUI("FormUserChangeNick", "");
    EXPECT_EQ(form.nickField()->text(), "demo");
    // Forgets the requests of the sign-in and the first load, so the counts below belong to the
    // form.
    server->sim().clearRequests();

    // Unchanged (blanks around it dropped): success without a request.
    Type(form.nickField(), "  demo ");
    form.onOkClicked();
    EXPECT_EQ(TakeNotice(), QString::fromUtf8("昵称修改成功"));
    EXPECT_EQ(*closes, 1);
    EXPECT_EQ(server->sim().hits("/legacy/user/setUserName"), 0);

    // Both nicks are refused locally: the error line changes, but the request count stays 0 and
    // the form stays open.
    Type(form.nickField(), "13912345678");
    form.onOkClicked();
    EXPECT_EQ(form.errorLine()->text(), QString::fromUtf8("昵称格式不允许"));
    Type(form.nickField(), "x{");
    form.onOkClicked();
    EXPECT_EQ(form.errorLine()->text(), QString::fromUtf8("昵称格式错误"));
    EXPECT_EQ(server->sim().hits("/legacy/user/setUserName"), 0);
    EXPECT_EQ(*closes, 1);

    // The server refuses a name another account holds: its text, cut to 16 units.
    Type(form.nickField(), QString::fromUtf8("品牌演示"));
    EXPECT_TRUE(form.errorLine()->text().isEmpty()) << "typing empties the error line";
    form.onOkClicked();
    EXPECT_EQ(form.errorLine()->text(), QString::fromUtf8("该昵称已被使用"));
    // An added fault answers a single request. The second one below is used up in the same way, so
    // the later change of nick reaches the real handler without any clean-up.
    server->sim().addFault("/legacy/user/setUserName",
                     Reply(R"({"success":false,"code":9,"errMsg":"这个昵称含有不被允许的词语"})"));
    form.onOkClicked();
    // Sixteen units are eight Chinese characters. This text has thirteen, so eight stay and dots
    // follow; the refusal above has seven and is shown whole.
    EXPECT_EQ(form.errorLine()->text(), QString::fromUtf8("这个昵称含有不被...")) ;
    // A body that is not JSON has no message to show, so the form falls back to its own text.
    server->sim().addFault("/legacy/user/setUserName", Reply("<html>"));
    form.onOkClicked();
    EXPECT_EQ(form.errorLine()->text(), QString::fromUtf8("远程错误-001"));

    // A new nick: the page and the title bar hear it, sent trimmed.
    reloads.clear();
    Type(form.nickField(), QString::fromUtf8(" 新的昵称 "));
    form.onOkClicked();
    EXPECT_EQ(TakeNotice(), QString::fromUtf8("昵称修改成功"));
    EXPECT_EQ(*closes, 2);
    EXPECT_EQ(server->sim().requestsTo("/legacy/user/setUserName").back().param("name"), "新的昵称");
    EXPECT_EQ(page.nickLabel()->text(), QString::fromUtf8("新的昵称"));
    EXPECT_TRUE(reloads.contains(std::make_pair(QStringLiteral("TopBar/Nick"), QString::fromUtf8("新的昵称"))));
    // Loading the form again shows that the new nick was stored in the account and not merely
    // written into the label.
    form.Slot_ReloadThisUI("FormUserChangeNick", "");
    EXPECT_EQ(form.nickField()->text(), QString::fromUtf8("新的昵称"));
}

// ---- password ------------------------------------------------------------------------

TEST_F(AccountFormsTest, PasswordFormTable)
{
    ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo123", 1001));
    AnsweringAsker boxes(0);
    FormUserChangePassword form(nullptr);
    auto closes = Closes(&form, context.get());
    const QString lengthBox = QString::fromUtf8("请填入有效的新密码(长度6-22)");
    const QString mismatchBox = QString::fromUtf8("两次填入的新密码不一致");
    struct Row { QString old, fresh, confirm; QString errorLine, box; bool sent; };
    // The successful row has to stay last: it changes the password, after which "demo123" would
    // fail the check of the old one. Lengths 5 and 23 are refused and 22 is accepted. An empty
    // confirmation gets the length box rather than the mismatch box, so the length is checked
    // first.
    const Row rows[] = {
        {"wrong", "abcdef", "abcdef", QString::fromUtf8("密码错误"), "", false},
        {"demo123", "abcde", "abcde", "", lengthBox, false},
        {"demo123", QString(23, 'a'), QString(23, 'a'), "", lengthBox, false},
        {"demo123", "", "", "", lengthBox, false},
        {"demo123", "abcdef", "", "", lengthBox, false},
        {"demo123", "abcdef", "abcdeg", "", mismatchBox, false},
        {"demo123", QString(22, 'b'), QString(22, 'b'), "", "", true},
    };
    server->sim().clearRequests();
    int sent = 0;
    for (const Row &r : rows) {
        // Each row starts from a reloaded form, which must have emptied the old password.
        form.Slot_ReloadThisUI("FormUserChangePassword", "");
        EXPECT_TRUE(form.oldField()->text().isEmpty());
        Type(form.oldField(), r.old);
        Type(form.newField(), r.fresh);
        Type(form.confirmField(), r.confirm);
        // The asker collects its questions, so the comparison below needs a clean list for each
        // row.
        boxes.clear();
        form.onOkClicked();
        EXPECT_EQ(form.errorLine()->text(), r.errorLine) << r.fresh.toStdString();
        EXPECT_EQ(boxes.texts(), r.box.isEmpty() ? QStringList() : QStringList{r.box}) << r.fresh.toStdString();
        if (!r.box.isEmpty()) {
            EXPECT_EQ(boxes.questions().at(0).title, QString::fromUtf8("提醒"));
        }
        // Adds 0 or 1, so the expected number of requests and of closes stays 0 through the six
        // refused rows and becomes 1 with the last.
        sent += r.sent;
        EXPECT_EQ(server->sim().hits("/legacy/user/updatePassword"), sent);
        EXPECT_EQ(*closes, sent);
        Type(form.oldField(), "x");  // editing the old password empties the error line
        EXPECT_TRUE(form.errorLine()->text().isEmpty());
    }
    // Starts with the opposite of the expected value, so the check fails if TakeNotice leaves it
    // untouched.
    bool ok = false;
    EXPECT_EQ(TakeNotice(&ok), QString::fromUtf8("密码修改成功"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(account->GetPassword(), QString(22, 'b'));
    // The line before shows the password kept on the client; signing in again shows that the
    // server took it too.
    ASSERT_NO_FATAL_FAILURE(SignIn("demo", QString(22, 'b'), 1001));
}

// The local check accepts the old password despite the trailing blank, but the blank is sent along
// and the server refuses it. The form has closed by then, so the failure arrives only as a notice.
TEST_F(AccountFormsTest, PasswordOldWithBlankPassesAndIsSentAsTyped)
{
    ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo123", 1001));
    FormUserChangePassword form(nullptr);
    auto closes = Closes(&form, context.get());
    Type(form.oldField(), "demo123 ");
    Type(form.newField(), "abcdef");
    Type(form.confirmField(), "abcdef");
    form.onOkClicked();
    EXPECT_EQ(*closes, 1) << "closed once sent, whatever the answer";
    ASSERT_EQ(server->sim().hits("/legacy/user/updatePassword"), 1);
    EXPECT_EQ(server->sim().requestsTo("/legacy/user/updatePassword").back().param("oldPwd"), "demo123 ");
    bool ok = true;
    EXPECT_EQ(TakeNotice(&ok), QString::fromUtf8("修改密码失败"));
    EXPECT_FALSE(ok);
    // A refused change must leave the password kept on the client as it was.
    EXPECT_EQ(account->GetPassword(), "demo123");
}

// ---- mobile number ---------------------------------------------------------------------

TEST(FormUserChangeMobileText, BindFailureTexts)
{
    // Codes 53, 106 and 10000 decide the text whatever errMsg says. A wrong code is also
    // recognised by its message, as under code 1. Any other reply passes its errMsg on, and one
    // without a message gives an empty text.
    struct Row { const char *reply; QString text; };
    const Row rows[] = {
        {R"({"code":53,"errMsg":"whatever"})", QString::fromUtf8("验证码错误")},
        {R"({"code":1,"errMsg":"验证码输入错误。"})", QString::fromUtf8("验证码错误")},
        {R"({"code":106,"errMsg":"x"})", QString::fromUtf8("手机已被使用")},
        {R"({"code":10000,"errMsg":"x"})", QString::fromUtf8("错误的手机号")},
        {R"({"code":7,"errMsg":"服务繁忙"})", QString::fromUtf8("服务繁忙")},
        {R"({"code":7})", QString()},
        {"null", QString()},
    };
    for (const Row &r : rows) {
        Json::Value reply;
        // "null" parses to a null value and not to an object, so BindFailureText must cope with a
        // reply that has no members.
        Json::Reader().parse(r.reply, reply);
        EXPECT_EQ(FormUserChangeMobile::BindFailureText(reply), r.text) << r.reply;
    }
}

// The form picks the line from the text: in these rows the messages that name the mobile go to the
// mobile line and the others to the code line, never to the password line. Messages of ten
// characters are cut to six and dots, those of six or fewer stay whole.
TEST_F(AccountFormsTest, MobileMessagesGoToTheirLines)
{
    FormUserChangeMobile form(nullptr);
    struct Row { QString text; QLabel *line; QString shown; };
    const Row rows[] = {
        {QString::fromUtf8("验证码错误"), form.codeError(), QString::fromUtf8("验证码错误")},
        {QString::fromUtf8("手机已被使用"), form.mobileError(), QString::fromUtf8("手机已被使用")},
        {QString::fromUtf8("该手机号码格式不对哦"), form.mobileError(), QString::fromUtf8("该手机号码格...")},
        {QString::fromUtf8("服务暂时不可用请稍后"), form.codeError(), QString::fromUtf8("服务暂时不可...")},
        {"", form.codeError(), ""},
    };
    for (const Row &r : rows) {
        // Empties the lines left by the row before, so text found on another line was put there by
        // this row.
        form.reloadUi();
        form.Slot_ReloadThisUI("FormUserChangeMobile", r.text);
        EXPECT_EQ(r.line->text(), r.shown) << r.text.toStdString();
        for (QLabel *other : {form.passwordError(), form.mobileError(), form.codeError()}) {
            if (other != r.line) {
                EXPECT_TRUE(other->text().isEmpty()) << r.text.toStdString();
            }
        }
    }
    // The last row left the lines empty, so any text here would come from this call.
    form.Slot_ReloadThisUI("FormUserChangeMobile_B", QString::fromUtf8("手机"));
    EXPECT_TRUE(form.mobileError()->text().isEmpty()) << "another form's key";
}

TEST_F(AccountFormsTest, MobileFormChecksBeforeAsking)
{
    ASSERT_NO_FATAL_FAILURE(SignIn("nomobile", "nomobile123"));
    FormUserChangeMobile form(nullptr);
    server->sim().clearRequests();
    // The letters drop out and leave fourteen digits, 13900000000 followed by 999, of which the
    // first eleven are kept.
    Type(form.mobileField(), "139a0000b0000999");
    EXPECT_EQ(form.mobileField()->text(), "13900000000") << "digits only, at most 11";
    // The eleventh digit switches the send button to its ready style, and taking one away switches
    // it back.
    EXPECT_EQ(form.sendCodeButton()->leaveStyle(), form.sendCodeButton()->Style("leave_style_new"));
    Key(form.mobileField(), Qt::Key_Backspace);
    EXPECT_EQ(form.sendCodeButton()->leaveStyle(), form.sendCodeButton()->Style("leave_style"));

    form.Slot_mbtn_send_verify_code_clicked();
    EXPECT_EQ(form.mobileError()->text(), QString::fromUtf8("错误的手机号"));
    // With a code filled in, OK still complains about the ten-digit number: the number is checked
    // before the rest.
    Type(form.codeField(), "123");
    form.onOkClicked();
    EXPECT_EQ(form.mobileError()->text(), QString::fromUtf8("错误的手机号"));

    Type(form.mobileField(), "13900000000");
    EXPECT_TRUE(form.mobileError()->text().isEmpty());
    Type(form.passwordField(), "wrong");
    form.Slot_mbtn_send_verify_code_clicked();
    EXPECT_EQ(form.passwordError()->text(), QString::fromUtf8("密码错误"));
    // The password is still wrong here, yet the empty code is reported, so OK checks number, code
    // and password in that order. The next step fills in a code, and the password error comes up.
    Type(form.codeField(), "");
    form.onOkClicked();
    EXPECT_EQ(form.codeError()->text(), QString::fromUtf8("请填入验证码"));
    Type(form.codeField(), "1");
    form.onOkClicked();
    EXPECT_EQ(form.passwordError()->text(), QString::fromUtf8("密码错误"));
    // Covers both buttons: none of the refusals above cost a request, not even for the wrong
    // password.
    EXPECT_EQ(server->sim().requests().size(), 0u);
}

TEST_F(AccountFormsTest, MobileFormBindsWithTheSmsCode)
{
    ASSERT_NO_FATAL_FAILURE(SignIn("nomobile", "nomobile123"));
    UserCenterPageAccount page(nullptr);
    FormUserChangeMobile form(nullptr);
    auto closes = Closes(&form, context.get());
    // One tick an hour keeps the countdown from moving on while the test runs.
    form.sendCodeButton()->SetTickInterval(3600 * 1000);
    // The blanks around the password do not stop the code from being sent.
    Type(form.passwordField(), " nomobile123 ");
    Type(form.mobileField(), "13900000001");
    form.Slot_mbtn_send_verify_code_clicked();
    EXPECT_NE(form.sendCodeButton()->TimerId(), 0) << "the countdown runs";
    // Also guards the lines below: without a code on the server the comparison with "000000" would
    // mean nothing.
    ASSERT_FALSE(BindingCode("13900000001").empty());
    // Picks a code that is surely wrong: "000000", unless that happens to be the real one, and
    // then "000001".
    Type(form.codeField(), BindingCode("13900000001") == "000000" ? "000001" : "000000");
    form.onOkClicked();
    EXPECT_EQ(form.codeError()->text(), QString::fromUtf8("验证码错误"));
    // The code in the form is still the wrong one, but a number that another account holds is
    // reported first.
    Type(form.mobileField(), "13800000001");
    form.onOkClicked();
    EXPECT_EQ(form.mobileError()->text(), QString::fromUtf8("手机已被使用"));
    server->sim().addFault("/legacy/user/bindPhone", Reply(R"({"success":false,"code":10000,"errMsg":"x"})"));
    form.onOkClicked();
    EXPECT_EQ(form.mobileError()->text(), QString::fromUtf8("错误的手机号"));
    server->sim().addFault("/legacy/user/bindPhone", Reply("<html>"));
    // Clears the messages of the earlier attempts, since the unreadable reply is expected to leave
    // all three lines empty. The fields are then filled in again.
    form.reloadUi();
    Type(form.mobileField(), "13800000001");
    Type(form.passwordField(), "nomobile123");
    // Any code that is not empty passes the local check, so the request goes out and meets the
    // queued reply.
    Type(form.codeField(), "1");
    form.onOkClicked();
    for (QLabel *line : {form.passwordError(), form.mobileError(), form.codeError()})
        EXPECT_TRUE(line->text().isEmpty()) << "a reply that cannot be read leaves no message";
    // Four binds have failed by now, and none of them closed the form.
    EXPECT_EQ(*closes, 0);

    // Back to the number the code was sent to. The failed attempts have not used the code up, so
    // it still binds.
    Type(form.mobileField(), "13900000001");
    Type(form.codeField(), QString::fromStdString(BindingCode("13900000001")));
    form.onOkClicked();
    EXPECT_EQ(*closes, 1);
    EXPECT_EQ(TakeNotice(), QString::fromUtf8("手机号绑定成功"));
    EXPECT_EQ(page.mobileLabel()->text(), "13900000001");
    // The qualified call reads the text QLabel keeps, whatever the button class itself declares
    // under that name.
    EXPECT_EQ(page.mobileButton()->QLabel::text(), QString::fromUtf8("修改"));
}

// This variant leaves out the password: its field is hidden, nothing is typed into it, and the
// bind below still succeeds without a password error.
TEST_F(AccountFormsTest, BindOnlyVariant)
{
    ASSERT_NO_FATAL_FAILURE(SignIn("nomobile", "nomobile123"));
    FormUserChangeMobile_B form(nullptr);
    auto closes = Closes(&form, context.get());
    EXPECT_EQ(form.GetKeyName(), "FormUserChangeMobile_B");
    EXPECT_EQ(form.banner()->text(), QString::fromUtf8("温馨提示：为了您的账号安全，请及时绑定手机号"));
    EXPECT_TRUE(form.cancelButton()->isHidden());
    EXPECT_TRUE(form.passwordField()->isHidden());
    EXPECT_EQ(form.okButton()->size(), QSize(120, 36));
    EXPECT_EQ(form.mobileCaption()->text(), QString::fromUtf8("手机号码"));

    const int version = hub->GetUiVersion("FormUserChangeMobile_B");
    // Of the two reloads only the one with the form's own key counts, so the version rises by one
    // and not by two. The other form's key has to be ignored although the names share their
    // beginning.
    form.Slot_ReloadThisUI("FormUserChangeMobile_B", "");
    form.Slot_ReloadThisUI("FormUserChangeMobile", "");
    EXPECT_EQ(hub->GetUiVersion("FormUserChangeMobile_B"), version + 1);

    form.sendCodeButton()->SetTickInterval(3600 * 1000);
    Type(form.mobileField(), "13911112222");
    form.Slot_mbtn_send_verify_code_clicked();
    Type(form.codeField(), QString::fromStdString(BindingCode("13911112222")));
    form.onOkClicked();
    EXPECT_TRUE(form.passwordError()->text().isEmpty());
    EXPECT_EQ(*closes, 1);
    EXPECT_EQ(TakeNotice(), QString::fromUtf8("手机号绑定成功"));

    form.slot_btn_window_close_clicked();
    // One more than after the reload: the bind and the close button together raise the version
    // once.
    EXPECT_EQ(hub->GetUiVersion("FormUserChangeMobile_B"), version + 2);
}

// ---- the overlay makes the account forms ---------------------------------------------------

TEST_F(AccountFormsTest, OverlayMakesTheAccountFormsByTheirKeys)
{
    ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo123", 1001));
    QWidget window;
    window.resize(1130, 760);
    auto *overlay = new StageLevelWidgetsContainer(&window);
    overlay->resize(window.size());
    // A widget counts as visible only when its parents are shown, so the isVisible checks below
    // need the window on screen.
    window.show();
    struct Row { const char *key; const char *className; };
    const Row rows[] = {
        {"SelectAvatarWidget", "SelectAvatarWidget"},
        {"FormUserChangeMobile", "FormUserChangeMobile"},
        {"FormUserChangeMobile_B", "FormUserChangeMobile_B"},
        {"FormUserChangePassword", "FormUserChangePassword"},
        {"FormUserChangeNick", "FormUserChangeNick"},
    };
    for (const Row &r : rows) {
        hub->Slot_ShowFormOnStageLevelByKeyName(r.key, "");
        // Lets posted events run before the form is looked up.
        QCoreApplication::processEvents();
        QWidget *form = overlay->GetForm(r.key);
        ASSERT_NE(form, nullptr) << r.key;
        // Compares the exact class name; a cast would also accept a derived class and could miss a
        // mix-up between the two mobile forms.
        EXPECT_STREQ(form->metaObject()->className(), r.className);
        EXPECT_TRUE(form->isVisible()) << r.key;
    }
    // Each showing refreshes the nick form with the current nick.
    auto *nick = qobject_cast<FormUserChangeNick *>(overlay->GetForm("FormUserChangeNick"));
    // Leaves an unsaved text in the field, so the next showing has something to replace.
    Type(nick->nickField(), "typed");
    hub->Slot_ShowFormOnStageLevelByKeyName("FormUserChangeNick", "");
    QCoreApplication::processEvents();
    EXPECT_EQ(nick->nickField()->text(), "demo");
    // The nick form was shown last, and its close request hides the whole overlay, not just the
    // form.
    emit nick->signal_close_clicked();
    EXPECT_FALSE(overlay->isVisible());
}
