// The SMS button's countdown, driven tick by tick, and the picture-captcha box
// against the stand-in platform with a real web view.

#include "app/ServerConfig.h"
#include "data/session/Login2_DataDriver.h"
#include "login/controls/UI_SendVerifyCodeButton.h"
#include "login/controls/UI_SendVerifyPicCodeButton.h"
#include "platform-sim/SessionState.h"
#include "support/DataDirTest.h"
#include "support/SimFaults.h"
#include "support/WaitUntil.h"
#include "tests/login/LoginTestSupport.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QTest>
#include <QTimerEvent>

#include <gtest/gtest.h>

void VoqInitResources();

using namespace logintest;

namespace {

// A countdown whose seconds the test delivers itself: the real timer is set
// far beyond the test.
class CountdownTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        button = new UI_SendVerifyCodeButton(&form);
        button->SetStyles("enter", "leave", "txt", "enter_new", "leave_new", "txt_cool");
        button->setText(QString::fromUtf8("获取短信验证码"));
        button->SetTickInterval(24 * 3600 * 1000);
        QObject::connect(button, &UI_SendVerifyCodeButton::clicked, &form, [this] { ++clicks; });
    }

    // One second passes.
    void Tick()
    {
        ASSERT_NE(button->TimerId(), 0);
        QTimerEvent tick(button->TimerId());
        QApplication::sendEvent(button, &tick);
    }

    QWidget form;
    UI_SendVerifyCodeButton *button = nullptr;
    int clicks = 0;
};

TEST_F(CountdownTest, SixtySecondsShownThenReadyAgainAndNoClickMeanwhile)
{
    EXPECT_EQ(button->leaveStyle(), "leave");
    EXPECT_EQ(button->textStyle(), "txt");
    button->Slot_start_cool_down();
    const int timer = button->TimerId();
    ASSERT_NE(timer, 0);
    // The first second: the old text, and a click still gets through.
    EXPECT_EQ(button->text(), QString::fromUtf8("获取短信验证码"));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks, 1);

    Tick();
    EXPECT_EQ(button->text(), QString::fromUtf8("60s后重新获取"));
    EXPECT_FALSE(button->IsClickable());
    EXPECT_EQ(button->leaveStyle(), "leave");
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks, 1);
    // A second start meanwhile changes nothing.
    button->Slot_start_cool_down();
    EXPECT_EQ(button->TimerId(), timer);
    EXPECT_EQ(button->SecondsLeft(), 59);

    for (int second = 2; second <= 60; ++second)
        Tick();
    EXPECT_EQ(button->text(), QString::fromUtf8("1s后重新获取"));
    EXPECT_FALSE(button->IsClickable());
    // The form's inputs say "not ready"; the end applies the ready look anyway.
    button->SetStyleSet(false);
    Tick();
    EXPECT_EQ(button->text(), QString::fromUtf8("获取验证码"));
    EXPECT_TRUE(button->IsClickable());
    EXPECT_EQ(button->TimerId(), 0);
    EXPECT_EQ(button->leaveStyle(), "leave_new");
    EXPECT_EQ(button->enterStyle(), "enter_new");
    EXPECT_EQ(button->textStyle(), "txt_cool");
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks, 2);

    // A later start counts from 60 again.
    button->Slot_start_cool_down();
    Tick();
    EXPECT_EQ(button->text(), QString::fromUtf8("60s后重新获取"));
    EXPECT_EQ(button->leaveStyle(), "leave");
}

TEST_F(CountdownTest, TimerEventsOfOtherTimersAreNotSeconds)
{
    button->Slot_start_cool_down();
    QTimerEvent other(button->TimerId() + 1000);
    QApplication::sendEvent(button, &other);
    EXPECT_EQ(button->SecondsLeft(), 60);
    EXPECT_TRUE(button->IsClickable());
}

// The captcha box loads the stand-in's captcha page in its web view.
class CaptchaBoxTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        VoqInitResources();
        box = std::make_unique<UI_SendVerifyPicCodeButton>(nullptr);
        box->setFixedSize(104, 40);
        box->show();
    }
    void TearDown() override
    {
        box.reset();
        DemoPlatformTest::TearDown();
    }

    // Clicks the prompt and waits for the page (and, after a load that went
    // well, for its new cookie: the engine may tell of it after the page's end).
    bool Load()
    {
        const QList<QNetworkCookie> before = box->GetCookies();
        QTest::mouseClick(box->promptLabel(), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(box->promptLabel()->text(), QString::fromUtf8("正在获取..."));
        if (!WaitForLoad(box->webView()))
            return false;
        WaitUntil([&] { return !box->GetCookies().isEmpty() && box->GetCookies() != before; }, kOtherProcessBoundMs);
        return true;
    }

    std::string CaptchaCode(const QString &cookie)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        auto &captchas = server->sim().area<sim::SessionState>().captchas;
        const auto it = captchas.find(cookie.toStdString());
        return it == captchas.end() ? std::string() : it->second;
    }

    std::unique_ptr<UI_SendVerifyPicCodeButton> box;
};

TEST_F(CaptchaBoxTest, ShowsThePictureAndKeepsItsCookieUntilAReloadSucceeds)
{
    EXPECT_EQ(UI_SendVerifyPicCodeButton::CaptchaPageAddress().toString().toStdString(),
              URL_CAPTCHA_BASE + "pcode");
    EXPECT_EQ(box->promptLabel()->text(), QString::fromUtf8("获取图片验证码"));
    EXPECT_EQ(box->webView(), nullptr) << "no web engine before the first click";
    EXPECT_TRUE(box->GetCookies().isEmpty());
    EXPECT_EQ(server->sim().hits("/maker/nbrl/pcode"), 0);  // no load of its own

    ASSERT_TRUE(Load());
    EXPECT_TRUE(box->webView()->isVisible());
    EXPECT_TRUE(box->promptLabel()->text().isEmpty());
    const QList<QNetworkCookie> first = box->GetCookies();
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].name(), QByteArray(sim::kCaptchaCookie));
    const std::string code = CaptchaCode(first[0].value());
    EXPECT_EQ(code.size(), 5u);

    // A failed load keeps the earlier cookie and says so.
    server->sim().addFault("/maker/nbrl/pcode", sim::Fault{});
    EXPECT_FALSE(Load());
    EXPECT_EQ(box->promptLabel()->text(), QString::fromUtf8("获取失败,请重试"));
    EXPECT_FALSE(box->webView()->isVisible());
    EXPECT_EQ(box->GetCookies(), first);

    // The prompt lies over the picture: a click there is a new captcha.
    ASSERT_TRUE(Load());
    const QList<QNetworkCookie> second = box->GetCookies();
    ASSERT_EQ(second.size(), 1);
    EXPECT_NE(second[0].value(), first[0].value());
    EXPECT_FALSE(CaptchaCode(second[0].value()).empty());
    EXPECT_EQ(server->sim().hits("/maker/nbrl/pcode"), 3);

    // The kept cookie is what the code request presents.
    Login2_DataDriver *account = MMSCMibSingleton<Login2_DataDriver>::instance();
    EXPECT_TRUE(account->API_QZ_RequestIdentifyingCodeForRegister(
        "13712340000", QString::fromStdString(CaptchaCode(second[0].value())), box->GetCookies()));
    const auto sent = server->sim().requestsTo("/maker/nbrl/register/sendCode");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].header("Cookie").find(std::string(sim::kCaptchaCookie) + "=" + second[0].value().toStdString()),
              std::string::npos);
}

} // namespace
