// The three-step forgot-password dialog that no window opens: its warnings
// (answered through the program's asker), its code check and its steps.

#include "login/FormLoginForgetPSW.h"
#include "login/LoginErrorInfo.h"
#include "login/LoginFindPsw.h"
#include "support/AnsweringAsker.h"
#include "support/SimFaults.h"
#include "tests/login/LoginTestSupport.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace logintest;

namespace {

const char kForgetDemoMobile[] = "13800000001";

class ForgetDialogTest : public LoginWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoginWindowTest::SetUp());
        dialog = std::make_unique<FormLoginForgetPSW>(nullptr);
        dialog->resize(1120, 750);
        dialog->show();
    }
    void TearDown() override
    {
        dialog.reset();
        LoginWindowTest::TearDown();
    }

    QList<int> Frames() const
    {
        return {dialog->stepImage(0)->state(), dialog->stepImage(1)->state(), dialog->stepImage(2)->state()};
    }

    AnsweringAsker asker;
    std::unique_ptr<FormLoginForgetPSW> dialog;
};

QString Utf8Text(const char *text)
{
    return QString::fromUtf8(text);
}

TEST_F(ForgetDialogTest, MobileAndCodeStepWarnsAndStaysWhenTheCodeIsRefused)
{
    EXPECT_EQ(dialog->Step(), FormLoginForgetPSW::StepMobile);
    EXPECT_EQ(Frames(), QList<int>({1, 1, 1}));
    EXPECT_TRUE(dialog->page(0)->isVisible());
    EXPECT_FALSE(dialog->page(1)->isVisible());
    EXPECT_EQ(dialog->mobileEdit()->maxLength(), 11);

    // Ten digits: a warning, nothing sent, by either button.
    Type(dialog->mobileEdit(), "1380000000");
    Type(dialog->codeEdit(), "123456");
    QTest::mouseClick(dialog->getCodeButton(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(dialog->nextButton1(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(asker.texts(), (QStringList{Utf8Text("请填入有效的手机号"), Utf8Text("请填入有效的手机号")}));
    ASSERT_FALSE(asker.questions().isEmpty());
    EXPECT_EQ(asker.questions()[0].title, Utf8Text("提醒"));
    EXPECT_EQ(asker.questions()[0].icon, MessageQuestion::Warning);
    EXPECT_EQ(Sent("/login/forgetPwd/sendCode") + Sent("/login/setting/verificationCode"), 0);

    asker.clear();
    Type(dialog->mobileEdit(), kForgetDemoMobile);
    Type(dialog->codeEdit(), "  ");
    QTest::mouseClick(dialog->nextButton1(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(asker.texts(), QStringList{Utf8Text("请填入验证码")});

    // The code is asked for without a countdown; a wrong one keeps step 1 and
    // is told on the recovery page.
    asker.clear();
    QTest::mouseClick(dialog->getCodeButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(dialog->KeptMobile(), kForgetDemoMobile);
    Type(dialog->codeEdit(), "000000");
    QTest::mouseClick(dialog->nextButton1(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(asker.texts().isEmpty());
    EXPECT_EQ(dialog->Step(), FormLoginForgetPSW::StepMobile);
    EXPECT_TRUE(dialog->page(0)->isVisible());
    EXPECT_EQ(login->findPasswordPage()->errorLine(LoginFindPsw::CodeError)->text(), Utf8Text("验证码不正确"));
    const auto checks = server->sim().requestsTo("/login/setting/verificationCode");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].body, std::string("mobile=") + kForgetDemoMobile + "&code=000000&source=2");
}

TEST_F(ForgetDialogTest, NewPasswordMustBeLongerThanSixAndSetTwice)
{
    Type(dialog->mobileEdit(), kForgetDemoMobile);
    QTest::mouseClick(dialog->getCodeButton(), Qt::LeftButton, {}, QPoint(2, 2));
    const QString code = SmsCode("forget", kForgetDemoMobile);
    Type(dialog->codeEdit(), code);
    QTest::mouseClick(dialog->nextButton1(), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(dialog->Step(), FormLoginForgetPSW::StepNewPassword);
    EXPECT_EQ(Frames(), QList<int>({2, 2, 1}));
    EXPECT_TRUE(dialog->page(1)->isVisible());
    EXPECT_FALSE(dialog->page(0)->isVisible());
    // A new password is never shown in the clear.
    EXPECT_EQ(dialog->passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog->confirmEdit()->echoMode(), QLineEdit::Password);

    const struct
    {
        const char *password;
        const char *confirmation;
        const char *warning;
    } refusals[] = {
        {"123456", "1234567", "请填入新密码,大于6位"},
        {"  12 34  ", "1234567", "请填入新密码,大于6位"},
        {"1234567", "123456", "请填入确认新密码,大于6位"},
        {"1234567", "1234568", "密码不一致,请确认"},
    };
    for (const auto &r : refusals) {
        asker.clear();
        Type(dialog->passwordEdit(), Utf8Text(r.password));
        Type(dialog->confirmEdit(), Utf8Text(r.confirmation));
        QTest::mouseClick(dialog->nextButton2(), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(asker.texts(), QStringList{Utf8Text(r.warning)}) << r.password;
    }
    EXPECT_EQ(Sent("/login/forgetPwd"), 0);

    // Seven characters pass; the server sets them.
    asker.clear();
    Type(dialog->passwordEdit(), "1234567");
    Type(dialog->confirmEdit(), "1234567");
    QTest::mouseClick(dialog->nextButton2(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(asker.texts().isEmpty());
    EXPECT_EQ(dialog->Step(), FormLoginForgetPSW::StepDone);
    EXPECT_EQ(Frames(), QList<int>({2, 3, 2}));
    EXPECT_TRUE(dialog->page(2)->isVisible());
    const auto sent = server->sim().requestsTo("/login/forgetPwd");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("account"), kForgetDemoMobile);
    EXPECT_EQ(sent[0].param("pwd1"), "1234567");
    EXPECT_EQ(sent[0].param("code"), code.toStdString());
    EXPECT_TRUE(account->DoLogin(kForgetDemoMobile, "1234567"));

    // "返回登录页" closes the dialog; clearing returns to the first step.
    auto closed = Count(dialog.get(), &FormLoginForgetPSW::signal_close_clicked, dialog.get());
    QTest::mouseClick(dialog->backToLoginButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(*closed, 1);
    EXPECT_FALSE(dialog->isVisible());
    dialog->ClearInputs();
    EXPECT_EQ(dialog->Step(), FormLoginForgetPSW::StepMobile);
    EXPECT_EQ(Frames(), QList<int>({1, 1, 1}));
    EXPECT_TRUE(dialog->mobileEdit()->text().isEmpty());
    EXPECT_TRUE(dialog->passwordEdit()->text().isEmpty());
    dialog->SetStep(3);
    EXPECT_EQ(dialog->Step(), FormLoginForgetPSW::StepMobile);
}

} // namespace
