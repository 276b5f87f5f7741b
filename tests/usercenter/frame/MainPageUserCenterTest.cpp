// The user-centre frame: its menu (six entries in order, counters hidden),
// which page each index shows, what a reload refreshes, the counter keys,
// the sibling-tool button, and the plans entry as it is today.
#include "shell/SignedInHubTest.h"
#include "support/NoticeRecorder.h"
#include "support/WaitUntil.h"
#include "usercenter/account/UserCenterPageAccount.h"
#include "usercenter/frame/MainPageUserCenter.h"
#include "usercenter/projects/UserCenterPageMyProject.h"
#include "usercenter/help/UserCenterPageCustomersService.h"
#include "usercenter/help/UserCenterPageValueAdd.h"
#include "usercenter/materials/UserCenterPageMat.h"
#include "usercenter/panoramas/My360PanoPage.h"
#include "usercenter/panoramas/My360PanoPage_Frame.h"
#include "usercenter/panoramas/My360PanoPage_ListView.h"
#include "usercenter/scenes/UserCenterPageSceneLib.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/labels/MainPageUserCenterButtonMenu.h"
#include "widgets/kit/windows/SlicedBuild.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>

#include <memory>

void VoqInitResources();

namespace {

class UserCentreFrameTest : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        hub->RegisterUi(&notice, UiDriverManager::UiActionNotice);
        centre = std::make_unique<MainPageUserCenter>(nullptr);
        centre->resize(1130, 760);
        centre->show();
        QObject::connect(hub, &UiDriverManager::signal_data_driver_need_refresh_from_ui, &context,
                         [this](int code, bool first) { balanceAsks += code == 803 && first; });
    }
    void TearDown() override
    {
        centre.reset();
        hub->RegisterUi(nullptr, UiDriverManager::UiActionNotice);
        SignedInHubTest::TearDown();
    }
    // The indexes of the visible pages.
    QList<int> Visible()
    {
        QList<int> shown;
        for (int i = 0; i <= 7; ++i)
            if (centre->page(i) && centre->page(i)->isVisible())
                shown << i;
        return shown;
    }
    QList<int> Selected()
    {
        QList<int> marked;
        for (int i = 0; i <= 7; ++i)
            if (centre->menuEntry(i) && centre->menuEntry(i)->isSelected())
                marked << i;
        return marked;
    }
    int PanoramaLists() { return server->sim().hits("/pano360/pano/query"); }

    NoticeRecorder notice;
    QObject context;
    std::unique_ptr<MainPageUserCenter> centre;
    int balanceAsks = 0;
};

TEST_F(UserCentreFrameTest, TheMenuShowsSixEntriesInOrderWithHiddenCounters)
{
    const struct
    {
        int index;
        const char *name;
    } entries[] = {{0, "下载场景库"}, {1, "我的素材库"}, {2, "我的方案库"}, {7, "我的全景图"}, {4, "帐号管理"}, {6, "帮助中心"}};
    int lastY = -1;
    for (const auto &e : entries) {
        SCOPED_TRACE(e.name);
        MainPageUserCenterButtonMenu *entry = centre->menuEntry(e.index);
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->isVisible());
        EXPECT_EQ(entry->nameLabel()->text(), QString::fromUtf8(e.name));
        EXPECT_FALSE(entry->countLabel()->isVisible());
        EXPECT_EQ(entry->size(), QSize(220, 80));
        EXPECT_EQ(entry->x(), 0);
        EXPECT_GT(entry->y(), lastY);
        lastY = entry->y();
    }
    EXPECT_EQ(MainPageUserCenter::MenuOrder(), (QList<int>{0, 1, 2, 7, 4, 6}));
    ASSERT_NE(centre->menuEntry(3), nullptr);
    EXPECT_FALSE(centre->menuEntry(3)->isVisible()) << "the value-added entry is hidden";
    EXPECT_EQ(centre->menuEntry(3)->nameLabel()->text(), QString::fromUtf8("增值服务"));

    // After construction: page 0, its entry marked, nothing loaded by the frame.
    EXPECT_EQ(centre->currentEntry(), 0);
    EXPECT_EQ(Visible(), QList<int>{0});
    EXPECT_EQ(Selected(), QList<int>{0});
    EXPECT_EQ(PanoramaLists(), 0);

    My_button *tool = centre->siblingToolButton();
    EXPECT_EQ(tool->pos(), QPoint(30, 628));
    EXPECT_EQ(tool->toolTip(), QString::fromUtf8("Frandle：一键转换3DMAX到VR场景"));
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(hub->GetUi(UiDriverManager::UiUserCenterPage), centre.get());
}

TEST_F(UserCentreFrameTest, SwitchPageShowsOnePageAndMarksItsEntry)
{
    const struct
    {
        int index;
        QList<int> visible;
        QList<int> selected;
    } cases[] = {
        {0, {0}, {0}}, {1, {1}, {1}}, {2, {2}, {2}}, {3, {3}, {}},
        {4, {4}, {4}}, {5, {}, {}}, {6, {6}, {6}}, {7, {7}, {7}},
        {9, {}, {}}, {-1, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        centre->SwitchPage(c.index);
        EXPECT_EQ(centre->currentEntry(), c.index);
        EXPECT_EQ(Visible(), c.visible);
        EXPECT_EQ(Selected(), c.selected);
    }
    EXPECT_EQ(PanoramaLists(), 0) << "switching alone loads nothing";
}

TEST_F(UserCentreFrameTest, MenuClicksRefreshTheirPageEveryTime)
{
    // 帐号管理: the balance, again at the second click.
    emit centre->menuEntry(4)->Iclicked(4);
    EXPECT_EQ(Visible(), QList<int>{4});
    EXPECT_EQ(balanceAsks, 1);
    emit centre->menuEntry(4)->Iclicked(4);
    EXPECT_EQ(balanceAsks, 2);
    // 帮助中心 shows the help page and asks nothing.
    const size_t before = server->sim().requests().size();
    emit centre->menuEntry(6)->Iclicked(6);
    EXPECT_EQ(Visible(), QList<int>{6});
    EXPECT_EQ(server->sim().requests().size(), before);
    EXPECT_EQ(balanceAsks, 2);
    // 我的全景图 loads its first page.
    emit centre->menuEntry(7)->Iclicked(7);
    EXPECT_EQ(Visible(), QList<int>{7});
    ASSERT_TRUE(WaitUntil([this] { return !centre->panoramaPage()->Frame()->ListView()->IsLoadPending(); }));
    EXPECT_EQ(PanoramaLists(), 1);
}

TEST_F(UserCentreFrameTest, AResetReloadFromThePlansGoesToTheSceneLibrary)
{
    centre->SwitchPage(2);
    ASSERT_EQ(Visible(), QList<int>{2});
    const int reloads = centre->reloadCount();
    centre->ReloadCurrentPage(true);
    EXPECT_EQ(centre->currentEntry(), 0);
    EXPECT_EQ(Visible(), QList<int>{0});
    EXPECT_EQ(Selected(), QList<int>{0});
    EXPECT_EQ(centre->reloadCount(), reloads + 1);
    EXPECT_EQ(balanceAsks, 0);

    // A reload without the reset stays where it is.
    centre->SwitchPage(4);
    centre->ReloadCurrentPage(false);
    EXPECT_EQ(centre->currentEntry(), 4);
    EXPECT_EQ(balanceAsks, 1);
}

TEST_F(UserCentreFrameTest, CounterKeysChangeTheHiddenCounters)
{
    const struct
    {
        const char *key;
        const char *arguments;
        const char *scenes;
        const char *materials;
    } cases[] = {
        {"MainPageUserCenter/SceneNum", "1500", "1k", ""},
        {"MainPageUserCenter/MatNum", "12", "1k", "12"},
        {"MainPageUserCenter/SceneNum/MatNum", "7", "7", "7"},
        {"MainPageUserCenter/MatNum", "many", "7", "0"},
        {"UserCenter/SceneNum", "99", "7", "0"},
        {"mainpageusercenter/SceneNum", "99", "7", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.arguments);
        hub->Slot_GenericReloadUIByKeyName(c.key, c.arguments);
        EXPECT_EQ(centre->menuEntry(0)->countLabel()->text(), c.scenes);
        EXPECT_EQ(centre->menuEntry(1)->countLabel()->text(), c.materials);
        EXPECT_FALSE(centre->menuEntry(0)->countLabel()->isVisible());
        EXPECT_FALSE(centre->menuEntry(1)->countLabel()->isVisible());
    }
}

TEST_F(UserCentreFrameTest, ThePlansEntryIsTheProjectPage)
{
    UserCenterPageMyProject *project = centre->projectPage();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(centre->page(MainPageUserCenter::PagePlans), project);
    centre->SwitchPage(MainPageUserCenter::PagePlans);
    EXPECT_TRUE(project->isVisibleTo(centre.get()));
    centre->SwitchPage(MainPageUserCenter::PageMat);
    EXPECT_FALSE(project->isVisibleTo(centre.get()));
}

// The chosen entry lies on a darker ground (41,46,49; the others 51,57,61)
// from the first opening on. Made as the main window makes it (a step a turn,
// the events between, under the program's style sheet) and then taken into
// the window (a reparent of its ancestor, as the window's layout makes it),
// which polishes the entries again; a hover over an entry and away from it,
// and a switch, change the ground of the entries concerned and no other.
TEST_F(UserCentreFrameTest, TheChosenEntryIsMarkedFromTheFirstOpening)
{
    QFile sheet(":/css/pk_listview.qss");
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    // The program's sheet for this test only, whatever way it ends.
    struct SheetKept
    {
        QString sheet = qApp->styleSheet();
        ~SheetKept() { qApp->setStyleSheet(sheet); }
    } kept;
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    QWidget window;
    window.resize(1130, 760);
    auto *middle = new QWidget();
    SlicedBuild build;
    build.SetTurnMs(0);
    MainPageUserCenter *built = nullptr;
    SlicedBuild::Do(&build, [&] { built = new MainPageUserCenter(middle, &build); });
    build.Start();
    ASSERT_TRUE(WaitUntil([&] { return build.IsDone(); }));
    middle->setParent(&window);
    built->resize(1130, 760);
    window.show();
    const QString chosen = "41,46,49";
    const QString other = "51,57,61";
    // The ground at the menu's left edge, entry by entry, as on the screen.
    const auto grounds = [&] {
        const QImage picture = window.grab().toImage();
        QStringList seen;
        for (int index : MainPageUserCenter::MenuOrder()) {
            MainPageUserCenterButtonMenu *entry = built->menuEntry(index);
            const QColor ground = picture.pixelColor(entry->mapTo(&window, QPoint(5, entry->height() / 2)));
            seen << QStringLiteral("%1,%2,%3").arg(ground.red()).arg(ground.green()).arg(ground.blue());
        }
        return seen;
    };
    const auto marked = [&](int chosenIndex) {
        QStringList expected;
        for (int index : MainPageUserCenter::MenuOrder())
            expected << (index == chosenIndex ? chosen : other);
        return expected;
    };
    EXPECT_EQ(built->currentEntry(), 0);
    EXPECT_TRUE(built->menuEntry(0)->isSelected());
    EXPECT_EQ(grounds(), marked(0));
    // The pointer over another entry lights it, and leaving puts it back.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(built->menuEntry(2), &enter);
    QStringList hovered = marked(0);
    hovered[2] = chosen;
    EXPECT_EQ(grounds(), hovered);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(built->menuEntry(2), &leave);
    EXPECT_EQ(grounds(), marked(0));
    built->SwitchPage(MainPageUserCenter::PageAccount);
    EXPECT_EQ(grounds(), marked(MainPageUserCenter::PageAccount));
}

} // namespace
