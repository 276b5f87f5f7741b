// The item detail popup: where an archive unpacks, a failed zip that keeps
// what was there, the unpacking of a downloaded zip and .3vq archive with the
// 3ds Max tile's mark, the format choosers, and the warning line's ticks.
#include "app/ServerConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisZipCommon.h"
#include "app/helpers/UnpackFolders.h"
#include "data/session/Cache_DataDriver.h"
#include "legacy/download/PopupDetailAndDownload.h"
#include "legacy/download/UiDownloadItem.h"
#include "legacy/widgets/MyUiDragEnableChooser.h"
#include "platform/archives/SevenZipProgram.h"
#include "shell/SignedInHubTest.h"
#include "support/SevenZipRunner.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"
#include "support/WatchedSevenZip.h"
#include "support/WebPageScript.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/windows/BridgingDragWidget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

void VoqInitResources();

namespace {

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

std::wstring Wide(const QString &path)
{
    return Utf8ToWide(path.toUtf8().toStdString());
}

// "<name>.zip" unpacks into "<name>" as it always did; every other name
// into a folder of its own whole name, so no two archives share one.
TEST(DetailPopupUnpack, ArchivesUnpackBesideThemselvesIntoFoldersOfTheirOwn)
{
    const struct
    {
        const char *archive;
        const char *folder;  // "" = refused
    } rows[] = {
        {"/d/a.zip", "/d/a"},
        {"/d/m.v1.zip", "/d/m.v1.zip.files"},
        {"/d/zip.zip", "/d/zip"},
        {"/zipped/a.zip", "/zipped/a"},
        {"/d/M.ZIP", "/d/M.ZIP.files"},
        {"/d/a.3vq", "/d/a.3vq.files"},
        {"/d/m.v1.3vq", "/d/m.v1.3vq.files"},
        {"/d/.zip", "/d/.zip.files"},
        {"/d/", ""},
        {"", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(PopupDetailAndDownload::UnpackTarget(row.archive), QString(row.folder)) << row.archive;
}

class DetailPopupTest : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
    }
    void TearDown() override
    {
        hub->RegisterUi(nullptr, UiDriverManager::UiDetailPopup);
        SignedInHubTest::TearDown();
    }
    QString Static(const QString &path) const { return QString::fromStdString(server->origin()) + "/static/" + path; }
    // A zip of one file "chair.max" at path.
    void MakeZip(const QString &path)
    {
        const QString source = home.path() + "/zipsource";
        WriteFile(source + "/chair.max", "max");
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_NE(ThisZipCommon().ZipCompress(Wide(source + "/chair.max").c_str(), Wide(path).c_str(), false), 0);
    }
};

TEST_F(DetailPopupTest, AFailedZipLeavesNothingNewAndKeepsWhatWasThere)
{
    const QString archive = root + "bad.zip";
    WriteFile(archive, "this is no zip archive");
    EXPECT_EQ(PopupDetailAndDownload::ExtractZip(archive), QString());
    EXPECT_FALSE(QFileInfo::exists(root + "bad"));
    EXPECT_TRUE(QDir(root).entryList({"bad.unpack-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
    // A folder of the user's under its name: kept whole.
    WriteFile(root + "bad/mine.txt", "mine");
    const QStringList users = TreeSnapshot(root + "bad");
    EXPECT_EQ(PopupDetailAndDownload::ExtractZip(archive), QString());
    EXPECT_EQ(TreeSnapshot(root + "bad"), users);
    EXPECT_TRUE(UnpackFolders::Own(archive, UnpackFolders::Model).isEmpty());
    // A good zip unpacks into a folder of its own name; a later unpack that
    // fails keeps it.
    const QString good = root + "good.v2.zip";
    ASSERT_NO_FATAL_FAILURE(MakeZip(good));
    EXPECT_EQ(PopupDetailAndDownload::ExtractZip(good), root + "good.v2.zip.files");
    EXPECT_TRUE(QFileInfo::exists(root + "good.v2.zip.files/chair.max"));
    WriteFile(good, "damaged on the way");
    EXPECT_EQ(PopupDetailAndDownload::ExtractZip(good), QString());
    EXPECT_EQ(ReadBytes(root + "good.v2.zip.files/chair.max"), "max");
    EXPECT_EQ(UnpackFolders::Own(good, UnpackFolders::Model), QStringList{root + "good.v2.zip.files"});
}

TEST_F(DetailPopupTest, DownloadedArchivesUnpackWhileTheMaxTileShowsItsMark)
{
    PopupDetailAndDownload popup(nullptr);
    popup.resize(900, 860);
    QList<QPair<int, bool>> states;
    QObject::connect(&popup, &PopupDetailAndDownload::signal_unzip_status_changed,
                     [&](int id, bool done) { states.append({id, done}); });
    ShowItemDataModel item;
    item.Set_Id(701);
    item.Set_Name("餐椅 01");
    item.Set_SkpFile(Static("models/701.skp"));
    item.Set_MaxFile(Static("models/701.zip"));
    popup.ShowItem(item);
    ASSERT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.Name(), "餐椅 01");
    const QString archive = hub->GetModelDownloadPathFromUrl(item.Get_MaxFile());
    ASSERT_NO_FATAL_FAILURE(MakeZip(archive));

    popup.OnModelFileDownloaded(701, 2);
    ASSERT_TRUE(WaitUntil([&] { return states.size() == 2 && popup.Unzipping().isEmpty(); }));
    EXPECT_EQ(states[0], qMakePair(701, false));
    EXPECT_EQ(states[1], qMakePair(701, true));
    EXPECT_TRUE(QFileInfo::exists(root + "701/chair.max"));
    EXPECT_FALSE(popup.Item(1)->UnzipLabel()->isVisibleTo(&popup));

    // A SketchUp file only refreshes; nothing is unpacked.
    states.clear();
    popup.OnModelFileDownloaded(701, 1);
    EXPECT_TRUE(states.isEmpty());

    // While an unpacking runs the 3ds Max tile shows its mark.
    popup.slot_unzip_status_changed(701, false);
    EXPECT_TRUE(popup.Item(1)->UnzipLabel()->isVisibleTo(&popup));
    popup.RefreshItem(701);
    EXPECT_TRUE(popup.Unzipping().contains(701));
    popup.slot_unzip_status_changed(701, true);
    EXPECT_FALSE(popup.Item(1)->UnzipLabel()->isVisibleTo(&popup));

    if (SevenZipRunner::Program().empty())
        GTEST_SKIP() << "7zz is not installed";
    // A .3vq archive: a 7z archive with the model archive pass phrase.
    const QString source = home.path() + "/3vqsource/chair.max";
    WriteFile(source, "max");
    const QString vq = root + "704.3vq";
    ASSERT_EQ(SevenZipRunner::Run({"a", "-t7z", "-p" + ServerConfig::ModelArchivePassword(), vq.toStdString(),
                                   source.toStdString()}),
              0);
    // Through a watched 7-Zip: the pass phrase reaches it on no command line.
    const WatchedSevenZip watched(home.path() + "/watched/7zz", QString::fromStdString(SevenZipRunner::Program()));
    SevenZipProgram::SetPath(watched.Path());
    ShowItemDataModel other;
    other.Set_Id(704);
    other.Set_Name("餐椅 04");
    other.Set_MaxFile(Static("models/704.3vq"));
    popup.ShowItem(other);
    states.clear();
    popup.OnModelFileDownloaded(704, 2);
    ASSERT_TRUE(WaitUntil([&] { return states.size() == 2; }));
    SevenZipProgram::SetPath(QString());
    const QByteArray seen = watched.Seen();
    EXPECT_GE(watched.Runs(), 1) << seen.toStdString();
    EXPECT_TRUE(seen.contains(vq.toUtf8() + "\n")) << seen.toStdString();
    EXPECT_FALSE(seen.contains(QByteArray::fromStdString(ServerConfig::ModelArchivePassword()))) << seen.toStdString();

    EXPECT_EQ(states[1], qMakePair(704, true));
    EXPECT_TRUE(QFileInfo::exists(root + "704.3vq.files/chair.max"));
}

TEST_F(DetailPopupTest, TheFormatChoosersFollowTheFilesAndTheModelType)
{
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    const int before = cache->GetModelType();
    PopupDetailAndDownload popup(nullptr);
    popup.resize(900, 860);
    // Both pages run in a profile that keeps nothing on disk.
    for (WebView *view : {popup.PictureView(), popup.DetailView()})
        EXPECT_TRUE(PageOf(view)->profile()->isOffTheRecord());
    const struct
    {
        const char *name;
        bool skp, max, ue4;
        int modelType;
        int bridged;          // file type of the tile a drag carries
        bool choosers;        // the format choosers show
        bool maxUnavailable;  // the 3ds Max chooser is not offered
        bool skpUnavailable;
    } rows[] = {
        {"only .skp", true, false, false, 1, 1, true, true, false},
        {"both, model type 2", true, true, false, 2, 2, true, false, false},
        {"both, model type 1", true, true, true, 1, 1, true, false, false},
        {"only .max", false, true, false, 1, 2, true, false, true},
        // Neither format to choose: no chooser offers a file the item lacks.
        {"only a UE4 package", false, false, true, 1, 2, false, false, true},
        {"only .skp after that", true, false, false, 1, 1, true, true, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        cache->SetModelType(row.modelType);
        ShowItemDataModel item;
        item.Set_Id(705);
        item.Set_Name("餐椅 05");
        if (row.skp)
            item.Set_SkpFile(Static("models/705.skp"));
        if (row.max)
            item.Set_MaxFile(Static("models/705.zip"));
        if (row.ue4)
            item.Set_Ue4File(Static("models/705.ue4.zip"));
        popup.ShowItem(item);
        EXPECT_EQ(popup.Item(0)->isVisibleTo(&popup), row.skp);
        EXPECT_EQ(popup.Item(1)->isVisibleTo(&popup), row.max);
        EXPECT_EQ(popup.Item(2)->isVisibleTo(&popup), row.ue4);
        EXPECT_EQ(popup.ChooserBox()->isVisibleTo(&popup), row.choosers);
        EXPECT_EQ(popup.DragBridge()->dragTarget(), popup.Item(row.bridged == 2 ? 1 : 0));
        EXPECT_EQ(popup.MaxChooser()->UnavailablePicture()->isVisibleTo(popup.MaxChooser()), row.maxUnavailable);
        EXPECT_EQ(popup.SkpChooser()->UnavailablePicture()->isVisibleTo(popup.SkpChooser()), row.skpUnavailable);
    }
    // Choosing a format binds the drag to it and keeps the choice.
    popup.slot_chooser_clicked(2);
    EXPECT_EQ(popup.DragBridge()->dragTarget(), popup.Item(1));
    EXPECT_EQ(cache->GetModelType(), 2);
    cache->SetModelType(before);
}

TEST_F(DetailPopupTest, TheWarningHidesOnTheThirdTickAfterTheLastOne)
{
    PopupDetailAndDownload popup(nullptr);
    popup.show();
    popup.slot_show_warning("抱歉");
    EXPECT_TRUE(popup.WarningLabel()->isVisible());
    popup.WarningTick();
    popup.WarningTick();
    // Another warning starts the count again.
    popup.slot_show_warning("再次");
    popup.WarningTick();
    popup.WarningTick();
    EXPECT_TRUE(popup.WarningLabel()->isVisible());
    EXPECT_EQ(popup.WarningLabel()->text(), "再次");
    popup.WarningTick();
    EXPECT_FALSE(popup.WarningLabel()->isVisible());
}

} // namespace
