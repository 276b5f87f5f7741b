// The login source chooser with the account service and the local store in
// the test's own data folder: the choice is stored and shown.
#include "data/session/Login2_DataDriver.h"
#include "legacy/buttons/Ui_LoginSourceChooser.h"
#include "legacy/buttons/Ui_LoginSourceChooser_List.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "widgets/kit/KitTestSupport.h"
#include "widgets/kit/buttons/My_button.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

// Clicks through the login source chooser and its popup list, then compares the icon shown with
// the source type read back from the local store. A click on the chooser opens the list, and a
// click on one of its two buttons stores a type, 2 for the forum account or 3 for the own one,
// changes the icon and closes the list. The store must be initialised before a chooser is used,
// which SetUp does once the data folder is ready.
class LoginSourceChooserTest : public DataDirTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataDirTest::SetUp());
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
    }

    static int Stored()
    {
        // Starts at -1, which is neither stored type, so a read that leaves the variable alone
        // can't pass for a choice.
        int value = -1;
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->LastLoginSourceType(value, true);
        return value;
    }
};

TEST_F(LoginSourceChooserTest, AChoiceIsStoredAndShown)
{
    const QString own = ":images/voq/login_2/icon_from_voq.png";
    const QString forum = ":images/voq/login_2/icon_from_bbs.png";
    const struct
    {
        const char *name;
        bool ownButton;
        int stored;
        QString icon;
    } cases[] = {
        {"the forum account", false, 2, forum},
        {"the own account", true, 3, own},
        {"the forum account again", false, 2, forum},
    };
    Ui_LoginSourceChooser chooser(nullptr);
    chooser.show();
    EXPECT_EQ(chooser.SourceIconPath(), forum);
    // The forum icon already shows at the start, so the first case proves only the stored 2; the
    // switch to the own account and back proves that the icon follows.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(&chooser, Qt::LeftButton, {}, QPoint(2, 2));
        ASSERT_TRUE(chooser.List()->isVisible());
        Ui_LoginSourceChooser_List *list = chooser.List();
        QTest::mouseClick(c.ownButton ? list->OwnButton() : list->ForumButton(), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_EQ(chooser.SourceIconPath(), c.icon);
    }
}

TEST_F(LoginSourceChooserTest, ShowLastSourceShowsTheOwnAccountAndTypesOutsideShowTheForum)
{
    const QString own = ":images/voq/login_2/icon_from_voq.png";
    const QString forum = ":images/voq/login_2/icon_from_bbs.png";
    Ui_LoginSourceChooser chooser(nullptr);
    // Whatever was stored, the account service answers 3.
    MMSCMibSingleton<Login2_DataDriver>::instance()->SetLastLoginSourceType(2);
    chooser.ShowLastSource();
    EXPECT_EQ(chooser.SourceIconPath(), own);
    // The own icon is showing when the loop starts, so type 0 has to switch it back to the
    // forum's; the other values must then keep it there.
    for (int type : {0, 1, 2, 4, -1}) {
        chooser.ShowSourceIcon(type);
        EXPECT_EQ(chooser.SourceIconPath(), forum) << type;
    }
}

TEST_F(LoginSourceChooserTest, ASecondClickWhileTheListIsOpenDoesNotMoveIt)
{
    QWidget host;
    host.resize(300, 200);
    auto *chooser = new Ui_LoginSourceChooser(&host);
    chooser->move(10, 10);
    host.show();
    QTest::mouseClick(chooser, Qt::LeftButton, {}, QPoint(2, 2));
    Ui_LoginSourceChooser_List *list = chooser->List();
    ASSERT_TRUE(list->isVisible());
    const QPoint corner = chooser->mapToGlobal(QPoint(0, 0));
    // The list is placed in screen coordinates, 1 px right of the chooser's left edge and 30 px
    // below its top.
    EXPECT_EQ(list->geometry(), QRect(corner.x() + 1, corner.y() + 30, 222, 80));
    // The chooser moves by (50, 30) while the list is open. Placing the list again on the second
    // click would shift it by the same amount, but it must stay at the old corner.
    chooser->move(60, 40);
    QTest::mouseClick(chooser, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(list->geometry().topLeft(), QPoint(corner.x() + 1, corner.y() + 30));
    EXPECT_TRUE(list->windowFlags() & Qt::Popup);
}

} // namespace
