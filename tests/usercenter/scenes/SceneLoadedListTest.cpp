// The downloaded scenes list of the user centre: the card of each stored
// state with its badge, what opening it says and what OK does, deleting with
// its question, hostile package addresses, and the pages of eight.
#include "engine/UE4_Caller.h"
#include "support/OwnScenePackage.h"
#include "support/WaitUntil.h"
#include "usercenter/scenes/SceneLoadedListView.h"
#include "usercenter/scenes/SceneLoadedListView_RowItem.h"
#include "usercenter/scenes/SceneLoadedListView_ViewTable.h"
#include "usercenter/scenes/UserCenterScenesFixture.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"
#include "widgets/lists/ListBuilds.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class SceneLoadedList : public UserCenterScenesTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(UserCenterScenesTest::SetUp());
        owner = std::make_unique<QWidget>();
        owner->resize(1000, 700);
        list = new SceneLoadedListView(owner.get());
        list->resize(1000, 700);
        builds = std::make_unique<QSignalSpy>(list->View(), &VRSceneListViewBase_ViewTable::signals_no_result);
    }
    void TearDown() override
    {
        builds.reset();
        owner.reset();
        UserCenterScenesTest::TearDown();
    }
    bool Reload()
    {
        const int before = builds->count();
        list->Reload();
        // The cards come a few a turn after the build's start.
        return WaitUntil([&] {
            return builds->count() > before && ListTableCore::running_loads() == 0 && PendingListBuilds() == 0;
        });
    }
    // A card of the stored record, built on the list's view.
    std::unique_ptr<SceneLoadedListView_RowItem> Card(int id)
    {
        auto card = std::make_unique<SceneLoadedListView_RowItem>(list->View());
        card->SetItemData(1, LoadedItem(id));
        // A current scene's state is the disk's answer, from a worker.
        EXPECT_TRUE(WaitUntil([&] { return !card->StatusPending(); }));
        return card;
    }

    std::unique_ptr<QWidget> owner;
    SceneLoadedListView *list = nullptr;
    std::unique_ptr<QSignalSpy> builds;
};

TEST_F(SceneLoadedList, EachStateShowsItsBadgeAndAnswersOpenAsThePartSays)
{
    struct Case {
        int stored;
        bool installed;    // the installed package is in the player's scene folder
        bool installing;   // the player bridge is installing it
        int status;        // the card's state
        QString badge;     // empty: hidden
        QString box;       // empty: opens
        bool reDownloads;  // OK starts a download and drops the record
    };
    const QString expired = QStringLiteral("该场景文件已过期,确定需要重新下载吗?");
    const QString offShelf = QStringLiteral("该场景文件已下架,只能删除或等待官方重新上架。");
    const QString gone = QStringLiteral("该场景文件已被删,确定需要重新下载吗?");
    const QString installing = QStringLiteral("该场景文件正在安装中,请稍后几十秒再打开。");
    const QList<Case> cases = {
        {0, true, false, 0, "", "", false},
        {0, false, false, 4, QStringLiteral("已被删"), gone, true},
        {0, false, true, 5, QStringLiteral("准备中"), installing, false},
        {1, false, false, 1, QStringLiteral("已过期"), expired, true},
        // Its package is still installed: the hub starts nothing, so the record stays.
        {1, true, false, 1, QStringLiteral("已过期"), expired, false},
        {2, true, false, 2, QStringLiteral("已下架"), offShelf, false},
        {3, false, false, 3, QStringLiteral("已下架"), offShelf, false},
        {7, true, false, 7, QStringLiteral("   "), "", false},
    };
    int id = 600;
    for (const Case &c : cases) {
        ++id;
        SCOPED_TRACE(QString("stored %1, installed %2, installing %3").arg(c.stored).arg(c.installed).arg(c.installing)
                         .toStdString());
        const QString uri = Uri(id);
        ASSERT_NO_FATAL_FAILURE(Loaded(id, c.stored, uri));
        if (c.installed) {
            ASSERT_TRUE(Touch(InstalledPath(uri)));
        }
        UE4_Caller *player = MMSCMibSingleton<UE4_Caller>::instance();
        QSignalSpy installEnds(player, &UE4_Caller::signalSceneFinishedInstall);
        if (c.installing) {
            // A package that is no archive, as its download left it: its
            // unpacking runs and then fails.
            ASSERT_TRUE(Touch(DownloadedPath(uri)));
            RecordOwnScenePackage(id, QFileInfo(DownloadedPath(uri)).fileName());
            player->Slot_SceneFinishedDownloadToInstall(id, true);
            ASSERT_TRUE(player->IsSceneInstalling(id));
        }
        auto card = Card(id);
        EXPECT_EQ(card->GetStatus(), c.status);
        EXPECT_EQ(card->Badge()->isVisibleTo(card.get()), !c.badge.isEmpty());
        if (!c.badge.isEmpty()) {
            EXPECT_EQ(card->Badge()->text(), c.badge);
        }
        if (c.installing)
            WaitUntil([&] { return installEnds.count() > 0; });

        asker->clear();
        asker->SetAnswer(0);  // OK
        const bool opens = card->CheckCanOpen();
        // A download asked again starts once a worker has judged the folder.
        TakeWorkerAnswers();
        EXPECT_EQ(opens, c.status == 0);
        if (c.status == 0) {
            EXPECT_TRUE(asker->texts().isEmpty());
            continue;
        }
        ASSERT_FALSE(asker->texts().isEmpty());
        EXPECT_EQ(asker->texts().first(), c.box);
        EXPECT_EQ(LoadedIds().contains(id), !c.reDownloads) << "the record goes only with a started download";
        // A failed install reads failed among the downloads.
        EXPECT_EQ(DownloadingIds().contains(id), c.reDownloads || c.installing);

        // Cancel never acts.
        if (c.reDownloads)
            continue;
        asker->SetAnswer(1);
        EXPECT_FALSE(card->CheckCanOpen());
        EXPECT_TRUE(LoadedIds().contains(id));
    }
}

TEST_F(SceneLoadedList, RefusedReDownloadKeepsTheRecord)
{
    const int id = 701;
    const QString uri = Uri(id);
    ASSERT_NO_FATAL_FAILURE(Loaded(id, 0, uri));
    // A download of the scene runs already: the hub refuses a second one.
    history->AddSceneDownloadRecord(id);
    ASSERT_TRUE(DownloadingIds().contains(id));
    auto card = Card(id);
    ASSERT_EQ(card->GetStatus(), SceneLoadedListView_RowItem::LocalDeleted);
    asker->SetAnswer(0);
    EXPECT_FALSE(card->CheckCanOpen());
    ASSERT_GE(asker->texts().size(), 2);
    EXPECT_TRUE(asker->texts().at(1).contains(QStringLiteral("已经在下载中了"))) << asker->texts().join("|").toStdString();
    EXPECT_TRUE(LoadedIds().contains(id)) << "the scene stays in the list";
}

TEST_F(SceneLoadedList, DeleteAsksThenRemovesRecordAndBothPackages)
{
    const int id = 702;
    const QString uri = Uri(id);
    ASSERT_NO_FATAL_FAILURE(Loaded(id, 0, uri));
    ASSERT_TRUE(Touch(InstalledPath(uri)));
    // The program's own package of the scene (its record names it), and a
    // file of the user's under the address's name.
    const QString own = QFileInfo(DownloadedPath(uri)).completeBaseName() + " (1).voqvr";
    ASSERT_TRUE(Touch(hub->GetModelDownloadDir() + own));
    RecordOwnScenePackage(id, own);
    ASSERT_TRUE(Touch(DownloadedPath(uri)));
    auto card = Card(id);
    QSignalSpy reloads(hub, &UiDriverManager::Signal_GenericReloadUIByKeyName);

    asker->SetAnswer(1);  // cancel
    card->slot_btn_operation_delete_clicked();
    ASSERT_EQ(asker->texts(), QStringList{QStringLiteral("确定要将场景从我的场景库删除吗?")});
    EXPECT_TRUE(LoadedIds().contains(id));
    EXPECT_TRUE(QFileInfo(InstalledPath(uri)).isFile());
    EXPECT_EQ(reloads.count(), 0);

    asker->SetAnswer(0);  // OK
    card->slot_btn_operation_delete_clicked();
    EXPECT_FALSE(LoadedIds().contains(id));
    // The files go on a worker of the job pool.
    EXPECT_TRUE(WaitUntil([&] {
        return !QFileInfo(InstalledPath(uri)).exists() && !QFileInfo(hub->GetModelDownloadDir() + own).exists();
    }));
    EXPECT_TRUE(QFileInfo(DownloadedPath(uri)).isFile());
    bool reloaded = false;
    for (int i = 0; i < reloads.count(); ++i)
        reloaded = reloaded || reloads.at(i).value(0).toString() == "SceneLoadedListView";
    EXPECT_TRUE(reloaded);
}

TEST_F(SceneLoadedList, HostilePackageNamesDeleteNothing)
{
    // Files above the two package folders (the download folder and the
    // player's scene folder inside it) that a crafted name could reach.
    const QString victimAbove = home.path() + "/victim.voqvr";
    const QString victimHome = QFileInfo(InstalledPath(Uri(1))).path() + "/../victim.pak";
    ASSERT_TRUE(Touch(victimAbove));
    ASSERT_TRUE(Touch(victimHome));
    const QString origin = QString::fromStdString(server->origin());
    const QStringList hostile = {
        origin + "/static/scenes/..%2Fvictim.voqvr",
        origin + "/static/scenes/..%2F..%2Fvictim.pak",
        origin + "/static/scenes/..%5Cvictim.voqvr",
        origin + "/static/scenes/%2E%2E%2F%2E%2E%2Fvictim.voqvr",
        origin + "/static/scenes/%2E%2E",
    };
    int id = 720;
    for (const QString &uri : hostile) {
        SCOPED_TRACE(uri.toStdString());
        ++id;
        ASSERT_NO_FATAL_FAILURE(Loaded(id, 0, uri));
        auto card = Card(id);
        card->DeleteScene();
        EXPECT_FALSE(LoadedIds().contains(id)) << "the record goes";
        EXPECT_TRUE(QFileInfo(victimAbove).isFile());
        EXPECT_TRUE(QFileInfo(victimHome).isFile());
    }
}

TEST_F(SceneLoadedList, EightCardsAPage)
{
    struct Case {
        int scenes;
        int pages;
        QList<int> cardsPerPage;
    };
    int base = 800;
    for (const Case &c : QList<Case>{{8, 1, {8}}, {9, 2, {8, 1}}}) {
        SCOPED_TRACE(c.scenes);
        for (int id : LoadedIds())
            cache->RemoveLoadedScene(id);
        for (int i = 1; i <= c.scenes; ++i) {
            ASSERT_NO_FATAL_FAILURE(Loaded(base + i, 0, Uri(base + i)));
            ASSERT_TRUE(Touch(InstalledPath(Uri(base + i))));
        }
        base += 100;
        ASSERT_TRUE(Reload());
        Settle();
        EXPECT_EQ(list->PageBar()->pageCount(), c.pages);
        EXPECT_EQ(list->View()->Cards().size(), c.cardsPerPage.value(0));
        if (c.pages > 1) {
            const int before = builds->count();
            list->View()->Slot_SelectPageChanged(300, 2);
            ASSERT_TRUE(WaitUntil([&] { return builds->count() > before && ListTableCore::running_loads() == 0; }));
            Settle();
            EXPECT_EQ(list->View()->Cards().size(), c.cardsPerPage.value(1));
        }
        EXPECT_FALSE(list->NoResult()->isVisibleTo(list));
    }
    for (int id : LoadedIds())
        cache->RemoveLoadedScene(id);
    ASSERT_TRUE(Reload());
    EXPECT_TRUE(list->View()->Cards().isEmpty());
    EXPECT_TRUE(list->NoResult()->isVisibleTo(list)) << "an empty list shows the no-result picture";
}

} // namespace
