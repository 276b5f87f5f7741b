// The sibling tool's project cards look for their packages on a worker: a
// copy of this program opens the user centre's custom plans (a page of eight
// project cards, one of whose packages is in the tool's cache) with the slow
// disk (bench/support/SlowDisk.c) delaying every look at metadata below its
// folders, and reports the calls its GUI thread made on the download folder
// (where the tool's cache lies) once the disk was let loose. Each card shows
// whether its package is there when the worker's answer comes.

#include "usercenter/projects/PlanCardsFixture.h"

#include "platform-sim/PlatformSim.h"
#include "support/SlowDiskPreload.h"
#include "usercenter/projects/UserCenterPageMyProject.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroups.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroups_RowItem.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroups_ViewTable.h"
#include "widgets/kit/buttons/My_button.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

void VoqInitResources();

// Named apart: the test sources are compiled in batches.
namespace projectcardsdisk {

const char kChild[] = "VOQ_PROJECT_CARDS_DISK_CHILD";
// The slow disk's kinds (SlowDisk.c): stat, access, mkdir, readlink.
const int kMetadataCalls = 32 | 64 | 128 | 256;

// ----- the copy's side -----

class ProjectCardsGuiThreadChild : public PlanCardsTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PlanCardsTest::SetUp());
        VoqInitResources();
        sim::loadProjectPageDemoData(server->sim());
        ASSERT_TRUE(driver->ApiGetSceneQueryParams());
        for (const char *key : {"on_sale_status", "current_pro_id", "current_ids"})
            driver->SetText("ApiGetMySceneList", key, QString());
    }
};

TEST_F(ProjectCardsGuiThreadChild, Runs)
{
    if (qEnvironmentVariableIsEmpty(kChild))
        GTEST_SKIP() << "run by ProjectCardsGuiThreadDisk, in a copy with the slow disk";
    const SlowDiskControls disk;
    ASSERT_TRUE(disk.Loaded()) << "the slow disk is not loaded";

    // While the disk is fast: the tool's projects, 501's package in its
    // cache, the page on its first tab.
    ASSERT_NO_FATAL_FAILURE(ListProjects());
    Json::Value project;
    ASSERT_TRUE(driver->GetCustomProjectJson(501, project));
    const QString folder = tool->GetProjectDir(501, QString::fromStdString(project["proName"].asString()));
    ASSERT_FALSE(folder.isEmpty());
    Touch(folder + "/501.pak");
    const QString downloads = QDir::cleanPath(root);
    auto page = std::make_unique<UserCenterPageMyProject>(nullptr);
    page->resize(1100, 760);
    page->show();
    page->Refresh(true);
    const auto cards = [&page] { return page->Groups()->ViewTable()->ProjectCards(); };

    // From here on the GUI thread's calls are counted: the custom tab, to
    // every card's answer.
    disk.clear();
    disk.hold(0);
    page->Slot_Btn_Hottest_Clicked(UserCenterPageMyProject::TabCustom);
    const bool shown = WaitUntil([&] {
        if (cards().size() != 8)
            return false;
        for (auto *card : cards()) {
            if (!card->DownloadStateKnown())
                return false;
        }
        return true;
    });
    disk.hold(1);

    QStringList states;
    for (auto *card : cards()) {
        const bool offered = card->DownloadButton()->isVisibleTo(card);
        states << QString("%1 %2").arg(card->GroupId()).arg(offered ? "offered" : "there");
    }
    long onDownloads = 0;
    QStringList calls;
    for (const SlowDiskControls::Call &call : disk.Calls(-1, 24)) {
        if (!call.path.startsWith(downloads))
            continue;
        ++onDownloads;
        calls << QString("%1 %2 [%3]").arg(call.kind).arg(call.path, call.chain);
    }
    PrintSlowDiskResult("ended", shown ? "yes" : "no");
    PrintSlowDiskResult("states", states.join(", "));
    PrintSlowDiskResult("gui_calls", QString::number(onDownloads));
    PrintSlowDiskResult("other_calls",
                        QString::number(disk.delayed(kMetadataCalls, 0) - disk.delayed(kMetadataCalls, 1)));
    PrintSlowDiskResult("gui_call_chains", calls.join(" | "));
    page.reset();
}

// ----- the test's side -----

TEST(ProjectCardsGuiThreadDisk, TheProjectCardsLookAtNoFileOfTheDownloadFolderOnTheGuiThread)
{
#ifndef VOQ_SLOW_DISK_LIBRARY
    GTEST_SKIP() << "the slow disk is not built";
#else
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString folder = QFileInfo(scratch.path()).canonicalFilePath();
    const SlowDiskCopyRun run = RunCopyOnSlowDisk(QStringLiteral(VOQ_SLOW_DISK_LIBRARY), folder, kChild,
                                                  QStringLiteral("ProjectCardsGuiThreadChild.Runs"));
    ASSERT_TRUE(run.ended) << "the copy did not end";
    const QString output = run.output;
    const auto value = [&run](const QString &key) { return run.Value(key); };
    ASSERT_EQ(run.exitCode, 0) << output.right(4000).toStdString();
    ASSERT_EQ(value("ended"), "yes") << output.right(4000).toStdString();
    // Each card shows what the worker found: 501's package is there.
    EXPECT_EQ(value("states"),
              "501 there, 502 offered, 504 offered, 505 offered, 506 offered, 507 offered, 508 offered, 509 offered");
    // The slow disk saw the workers' looks (so it sees such calls at all)...
    EXPECT_GT(value("other_calls").toLong(), 0);
    // ... and none of the GUI thread's on the download folder.
    EXPECT_EQ(value("gui_calls"), "0") << value("gui_call_chains").toStdString();
#endif
}

} // namespace projectcardsdisk
