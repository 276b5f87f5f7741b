// The login window builds its register and find-password pages when they are
// first asked for, not with the window: both are missing after the start,
// and each link builds its page in the place and stacking the window had
// always given it, shows it, and the way back works; a page is built once.
// A result of the account service for a page not built yet builds it and
// reaches it.
#include "app/MMSCMibSingleton.h"
#include "data/session/Login2_DataDriver.h"
#include "login/LoginErrorInfo.h"
#include "login/LoginFindPsw.h"
#include "login/LoginRegister.h"
#include "tests/login/LoginTestSupport.h"
#include "widgets/kit/labels/C_TextButton.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace logintest;

namespace {

using LoginPagesOnFirstUseTest = LoginWindowTest;

// Position of a widget among its siblings (0 the bottom).
int StackIndex(QWidget *w)
{
    return w->parentWidget()->children().indexOf(w);
}

TEST_F(LoginPagesOnFirstUseTest, RegisterAndFindPasswordPagesAreBuiltByTheirLinks)
{
    EXPECT_FALSE(login->registerPageBuilt());
    EXPECT_FALSE(login->findPasswordPageBuilt());
    QWidget *loginPage = login->page(LoginScreen::PageLogin);
    ASSERT_NE(loginPage, nullptr);
    EXPECT_TRUE(loginPage->isVisible());
    // The login page alone was built.
    EXPECT_FALSE(login->registerPageBuilt());
    EXPECT_FALSE(login->findPasswordPageBuilt());

    struct Case
    {
        C_TextButton *link;
        int key;
    } cases[] = {{login->registerLink(), LoginScreen::PageRegister},
                 {login->forgotLink(), LoginScreen::PageFindPassword}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        QTest::mouseClick(c.link, Qt::LeftButton, {}, QPoint(2, 2));
        QWidget *page = c.key == LoginScreen::PageRegister ? static_cast<QWidget *>(login->registerPage())
                                                            : static_cast<QWidget *>(login->findPasswordPage());
        EXPECT_EQ(login->page(c.key), page);
        EXPECT_TRUE(page->isVisible());
        EXPECT_FALSE(loginPage->isVisible());
        EXPECT_EQ(page->parentWidget(), loginPage->parentWidget());
        EXPECT_EQ(page->geometry(), QRect(0, 240, 300, 510));
        EXPECT_LT(StackIndex(page), StackIndex(loginPage));
        // Back to the login page: the page stays built, hidden.
        login->SwitchPage(LoginScreen::PageLogin);
        EXPECT_TRUE(loginPage->isVisible());
        EXPECT_FALSE(page->isVisible());
        EXPECT_EQ(login->page(c.key), page);
    }
    EXPECT_TRUE(login->registerPageBuilt());
    EXPECT_TRUE(login->findPasswordPageBuilt());
    EXPECT_EQ(login->findChildren<LoginRegister *>().size(), 1);
    EXPECT_EQ(login->findChildren<LoginFindPsw *>().size(), 1);
}

TEST_F(LoginPagesOnFirstUseTest, APageAskedForByItsAccessorIsBuiltHidden)
{
    LoginRegister *registration = login->registerPage();
    ASSERT_NE(registration, nullptr);
    EXPECT_TRUE(login->registerPageBuilt());
    EXPECT_FALSE(registration->isVisible());
    EXPECT_TRUE(login->page(LoginScreen::PageLogin)->isVisible());
    EXPECT_EQ(login->registerPage(), registration);
    EXPECT_FALSE(login->findPasswordPageBuilt());
}

TEST_F(LoginPagesOnFirstUseTest, AnAccountResultForAPageNotBuiltYetReachesIt)
{
    // A refused code from the recovery dialog is told on the recovery page;
    // a refused registration on the register page; others build nothing.
    Login2_DataDriver *account = MMSCMibSingleton<Login2_DataDriver>::instance();
    emit account->signal_send_result("someone", "VerifyIdentifyingCode", "");
    QCoreApplication::processEvents();
    EXPECT_FALSE(login->findPasswordPageBuilt());
    EXPECT_FALSE(login->registerPageBuilt());

    emit account->signal_send_result("finsPSW", "VerifyIdentifyingCode", "");
    QCoreApplication::processEvents();
    ASSERT_TRUE(login->findPasswordPageBuilt());
    EXPECT_EQ(login->findPasswordPage()->errorLine(LoginFindPsw::CodeError)->text(),
              QString::fromUtf8("验证码不正确"));
    EXPECT_FALSE(login->findPasswordPage()->isVisible());
    EXPECT_FALSE(login->registerPageBuilt());

    emit account->signal_send_result("Register", "Register", R"({"success":false,"errMsg":"mobile taken"})");
    QCoreApplication::processEvents();
    ASSERT_TRUE(login->registerPageBuilt());
    EXPECT_EQ(login->registerPage()->errorLine(LoginRegister::ResultError)->text(), "mobile taken");
    // Heard once: the built pages' own connections take the next ones.
    EXPECT_EQ(login->findChildren<LoginFindPsw *>().size(), 1);
    EXPECT_EQ(login->findChildren<LoginRegister *>().size(), 1);
}

} // namespace
