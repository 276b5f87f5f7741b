#include "AccountTestSupport.h"

#include "app/helpers/ThisStringCommon.h"
#include "support/WaitUntil.h"
#include "usercenter/frame/MainPageUserCenter.h"
#include "usercenter/account/UserCenterPageAccount.h"
#include "widgets/kit/avatars/UI_Updateable_Avatar.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/kit/labels/GN_QLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

QString CjkAccount(int n)
{
    QString text;
    for (int i = 0; i < n; ++i)
        text += QChar(0x4E00 + i);
    return text;
}

} // namespace

using UserCenterPageAccountTest = AccountTest;

TEST_F(UserCenterPageAccountTest, StartsWithItsInitialTexts)
{
    UserCenterPageAccount page(nullptr);
    EXPECT_EQ(page.nickLabel()->text(), QString::fromUtf8("账号"));
    EXPECT_EQ(page.mobileLabel()->text(), QString::fromUtf8("手机号"));
    EXPECT_EQ(page.balanceLabel()->text(), "0.00");
    EXPECT_EQ(page.balanceLabel()->toolTip(), QString::fromUtf8("点击刷新积分余额"));
    EXPECT_TRUE(page.avatar()->shownFile().isEmpty());
    QLineEdit *bullets = page.passwordField();
    EXPECT_EQ(bullets->echoMode(), QLineEdit::Password);
    EXPECT_EQ(bullets->text().size(), 5);
    EXPECT_NE(bullets->text(), QString("demo123"));
    EXPECT_FALSE(bullets->isEnabled());
    EXPECT_EQ(page.logoutButton()->geometry(), QRect(128, 425, 230, 38));
}

TEST_F(UserCenterPageAccountTest, FullReloadTakesTheExactKeyOnly)
{
    UserCenterPageAccount page(nullptr);
    hub->Slot_GenericReloadUIByKeyName(
        "UserCenterPageAccount", QString::fromUtf8(R"({"name":"设计师","mobile":"13900000000","avatarPic":""})"));
    EXPECT_EQ(page.nickLabel()->text(), QString::fromUtf8("设计师"));
    EXPECT_EQ(page.mobileLabel()->text(), "13900000000");
    EXPECT_EQ(page.mobileButton()->QLabel::text(), QString::fromUtf8("修改"));

    // Not JSON: nothing changes.
    hub->Slot_GenericReloadUIByKeyName("UserCenterPageAccount", "{not json");
    EXPECT_EQ(page.nickLabel()->text(), QString::fromUtf8("设计师"));

    // Members missing count as empty texts.
    hub->Slot_GenericReloadUIByKeyName("UserCenterPageAccount", "{}");
    EXPECT_EQ(page.nickLabel()->text(), QString());
    EXPECT_EQ(page.mobileLabel()->text(), QString::fromUtf8("绑定手机，账户更加安全"));
    EXPECT_EQ(page.mobileButton()->QLabel::text(), QString::fromUtf8("绑定"));
    EXPECT_TRUE(page.avatar()->shownFile().isEmpty());

    // A key that only starts like it is no full reload.
    hub->Slot_GenericReloadUIByKeyName("UserCenterPageAccountX", R"({"name":"x"})");
    EXPECT_EQ(page.nickLabel()->text(), QString());
}

TEST_F(UserCenterPageAccountTest, SubKeysInTheirOrder)
{
    UserCenterPageAccount page(nullptr);
    struct Row { const char *key; const char *value; QString nick, mobile, balance; };
    const Row rows[] = {
        {"UserCenterPageAccount/Nick", "abc", "abc", QString::fromUtf8("手机号"), "0.00"},
        {"TopBar/Nick", "other", "abc", QString::fromUtf8("手机号"), "0.00"},
        {"UserCenterPageAccount/Nick/Mobile", "13911112222", "abc", "13911112222", "0.00"},
        {"UserCenterPageAccount/Mobile", "   ", "abc", QString::fromUtf8("绑定手机，账户更加安全"), "0.00"},
        {"UserCenterPageAccount/BonusPoint", "Error!", "abc", QString::fromUtf8("绑定手机，账户更加安全"), "Error!"},
        {"UserCenterPageAccount/BonusPoint", "12.50", "abc", QString::fromUtf8("绑定手机，账户更加安全"), "12.50"},
        {"usercenterpageaccount/Nick", "lower", "abc", QString::fromUtf8("绑定手机，账户更加安全"), "12.50"},
    };
    for (const Row &r : rows) {
        hub->Slot_GenericReloadUIByKeyName(r.key, QString::fromUtf8(r.value));
        EXPECT_EQ(page.nickLabel()->text(), r.nick) << r.key;
        EXPECT_EQ(page.mobileLabel()->text(), r.mobile) << r.key;
        EXPECT_EQ(page.balanceLabel()->text(), r.balance) << r.key;
    }
}

TEST_F(UserCenterPageAccountTest, NickIsElidedToTwentyUnits)
{
    UserCenterPageAccount page(nullptr);
    struct Row { QString nick; QString shown; };
    const Row rows[] = {
        {CjkAccount(12), CjkAccount(10) + "..."},
        {CjkAccount(10), CjkAccount(10)},
        {QString(20, 'a'), QString(20, 'a')},
        {QString(21, 'a'), QString(20, 'a') + "..."},
    };
    for (const Row &r : rows) {
        page.SetNick(r.nick);
        EXPECT_EQ(page.nickLabel()->text(), r.shown);
        // The whole nick, as text.
        EXPECT_EQ(page.nickLabel()->toolTip(), Qt::convertFromPlainText(r.nick));
    }
}

TEST_F(UserCenterPageAccountTest, MarkupInServerTextsShowsAsText)
{
    UserCenterPageAccount page(nullptr);
    const QString nick = "<b>x</b><img src=y>";
    hub->Slot_GenericReloadUIByKeyName("UserCenterPageAccount/Nick", nick);
    hub->Slot_GenericReloadUIByKeyName("UserCenterPageAccount/Mobile", "<i>139</i>");
    hub->Slot_GenericReloadUIByKeyName("UserCenterPageAccount/BonusPoint", "<h1>9</h1>");
    for (QLabel *label : {page.nickLabel(), page.mobileLabel(), static_cast<QLabel *>(page.balanceLabel())}) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    EXPECT_EQ(page.nickLabel()->text(), ThisStringCommon::ElideChars(nick, 0, 10));
    EXPECT_EQ(page.mobileLabel()->text(), "<i>139</i>");
    EXPECT_EQ(page.balanceLabel()->text(), "<h1>9</h1>");
    // The tooltip carries the tags as characters.
    EXPECT_TRUE(page.nickLabel()->toolTip().contains("&lt;b&gt;x&lt;/b&gt;"));
}

TEST_F(UserCenterPageAccountTest, ButtonsOpenTheirPopups)
{
    UserCenterPageAccount page(nullptr);
    page.SetMobile("");
    for (MyButtonAlphaBack *button : {page.mobileButton(), page.nickButton(), page.passwordButton(),
                                      page.chargeButton(), page.tradeLogButton()})
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(2, 2));
    page.avatar()->Slot_clicked_head_pic();
    page.slot_btn_modify_clicked(5);
    EXPECT_EQ(popups, QStringList({"FormUserChangeMobile|", "FormUserChangeNick|", "FormUserChangePassword|",
                                   "FormUserCharge|", "FormUserCharge|/tradingRecord", "SelectAvatarWidget|"}));
}

TEST_F(UserCenterPageAccountTest, LoginFillsThePageAndTheBalanceComesOnRequest)
{
    MainPageUserCenter centre(nullptr);
    UserCenterPageAccount *page = centre.accountPage();
    ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo123", 1001));
    EXPECT_EQ(page->nickLabel()->text(), "demo");
    EXPECT_EQ(page->mobileLabel()->text(), "13800000001");
    EXPECT_EQ(page->balanceLabel()->text(), "0.00") << "no balance before it is asked for";
    // Looked for on disk by the worker that reads it, then fetched.
    EXPECT_TRUE(WaitUntil([&] { return page->avatar()->downloader() || !page->avatar()->shownFile().isEmpty(); }))
        << "the avatarPic address is fetched";

    // The user centre asks for the balance when it reloads the account entry.
    int asked = 0;
    QObject::connect(hub, &UiDriverManager::signal_data_driver_need_refresh_from_ui, context.get(),
                     [&asked](int code, bool first) { asked += code == 803 && first; });
    centre.SwitchPage(1);
    centre.ReloadCurrentPage(false);
    EXPECT_EQ(asked, 0);
    centre.SwitchPage(4);
    centre.ReloadCurrentPage(false);
    EXPECT_EQ(asked, 1);

    page->slot_ql_bonus_point_clicked();
    EXPECT_EQ(page->balanceLabel()->text(), "200");
    bool ok = false;
    EXPECT_EQ(TakeNotice(&ok), QString::fromUtf8("余额已刷新"));
    EXPECT_TRUE(ok);

    sim::Fault refused;
    refused.kind = sim::Fault::Kind::Body;
    refused.status = 200;
    refused.body = R"({"success":false,"code":500,"errMsg":"x"})";
    server->sim().addFault("/legacy/pay/acountAmount", refused);
    page->slot_ql_bonus_point_clicked();
    EXPECT_EQ(page->balanceLabel()->text(), "Error!");
    EXPECT_EQ(TakeNotice(), QString());

    page->balanceLabel()->setText("7");
    sim::Fault broken;
    broken.kind = sim::Fault::Kind::NotJson;
    server->sim().addFault("/legacy/pay/acountAmount", broken);
    page->slot_ql_bonus_point_clicked();
    EXPECT_EQ(page->balanceLabel()->text(), "7") << "an unreadable reply changes nothing";
    EXPECT_EQ(TakeNotice(), QString());
}

TEST_F(UserCenterPageAccountTest, BalanceClickWithoutSessionShowsNothing)
{
    UserCenterPageAccount page(nullptr);
    server->sim().clearRequests();
    page.slot_ql_bonus_point_clicked();
    EXPECT_EQ(page.balanceLabel()->text(), "0.00");
    EXPECT_EQ(TakeNotice(), QString());
    EXPECT_EQ(server->sim().hits("/legacy/pay/acountAmount"), 0);
}
