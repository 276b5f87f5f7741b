// The model file tiles against the signed-in hub and the stand-in: what a
// click does by type, state and answer; the folder opened for a downloaded
// file; what delete removes; the unpack folder of a local path; the drag data.
#include "legacy/download/UiDownloadItem.h"

#include "data/session/Cache_DataDriver.h"
#include "shell/SignedInHubTest.h"
#include "support/AnsweringAsker.h"
#include "support/WaitUntil.h"
#include "widgets/kit/buttons/My_button.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// Records the folders the desktop is asked to open.
class FileOpenRecorder : public QObject
{
    Q_OBJECT
public:
    // The handler is looked up by slot name, so the string has to match the slot Open below.
    // Registration covers the whole process: while a recorder lives, each file URL passed to
    // QDesktopServices::openUrl lands in it instead of starting a file manager, and the destructor
    // hands the scheme back.
    FileOpenRecorder() { QDesktopServices::setUrlHandler("file", this, "Open"); }
    ~FileOpenRecorder() override { QDesktopServices::unsetUrlHandler("file"); }
    QStringList opened;
public slots:
    // Kept as a local path, not a URL, so that a test can compare it with the download folder
    // directly.
    void Open(const QUrl &url) { opened << url.toLocalFile(); }
};

// Fixture for tiles that are built without a window around them. It adds a spy on the hub's tray
// bubbles, a record builder and a file maker to the signed-in hub. Tiles share the hub's list of
// loading model files through the Cache_DataDriver singleton, which is why TearDown has to clean
// it.
class DownloadTiles : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base ends this SetUp too, before hub and root are used.
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        QDir().mkpath(root);
        bubbles = std::make_unique<QSignalSpy>(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble);
    }
    void TearDown() override
    {
        // The spy watches the hub, so it goes before the base fixture is torn down.
        bubbles.reset();
        // The marks live in a singleton and would outlast the test: a later tile with the same id
        // would then count as already loading, and its click would emit nothing. 8001 and 8009 are
        // the two ids the click table uses.
        MMSCMibSingleton<Cache_DataDriver>::instance()->RemoveLoadingModelFile(8001);
        MMSCMibSingleton<Cache_DataDriver>::instance()->RemoveLoadingModelFile(8009);
        SignedInHubTest::TearDown();
    }

    // The three URLs differ in their ending, so the URL a tile reports shows which type it picked.
    // Mind the flag: isFree 0 is the record that downloads without a question, while 1 and 2 lead
    // to the price question.
    ShowItemDataModel Record(int id, int isFree = 0, int price = 0)
    {
        ShowItemDataModel item;
        item.Set_Id(id);
        item.Set_Name("茶几");
        item.Set_SkpFile("http://files.example/m/" + QString::number(id) + ".skp");
        item.Set_MaxFile("http://files.example/m/" + QString::number(id) + ".zip");
        item.Set_Ue4File("http://files.example/m/" + QString::number(id) + ".ue4.zip");
        item.Set_IsFree(isFree);
        item.Set_Price(price);
        return item;
    }

    // Creates missing parent folders first, so a nested path such as "m/keep.txt" works in one
    // call. The file is closed when the function returns, and the path is passed back for use in
    // the test.
    QString Touch(const QString &path, const QByteArray &bytes = "model")
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    std::unique_ptr<QSignalSpy> bubbles;
};

// ----- Clicks -------------------------------------------------------------

TEST_F(DownloadTiles, AClickFollowsTypeStatePermissionAndPrice)
{
    struct Case
    {
        const char *what;
        // 1 is SketchUp, 2 is 3ds Max and 3 is UE4. 399 is a type whose click does nothing: its
        // row carries isFree 1 and still expects no question.
        int type;
        // 8009 is refused for type 2 only; the same id with type 1 downloads, so permission
        // depends on model and type together.
        int id;
        bool loaded;
        // Sends one extra click ahead of the one that is measured.
        bool busyBefore;
        bool loadingInHub;
        int isFree;
        // -1 stands for a box closed without an answer, and has to end like Cancel: nothing
        // emitted and the tile not busy.
        int answer;  // 0 Yes, 1 Cancel
        // Counts only what the measured click emits, not the extra one before it.
        int emitted;
        const char *warning;
        int questions;
        bool busyAfter;
    } cases[] = {
        {"inert tile", 399, 8001, false, false, false, 1, 0, 0, "", 0, false},
        {"free SketchUp file", 1, 8001, false, false, false, 0, 0, 1, "", 0, true},
        {"a second click while busy", 1, 8001, false, true, false, 0, 0, 0, "", 0, true},
        {"file already loading in the hub", 1, 8001, false, false, true, 0, 0, 0, "", 0, true},
        {"3ds Max allowed", 2, 8001, false, false, false, 0, 0, 1, "", 0, true},
        {"3ds Max refused", 2, 8009, false, false, false, 0, 0, 0, "抱歉,您没有该MAX模型下载权限。", 0, false},
        {"SketchUp of the refused model", 1, 8009, false, false, false, 0, 0, 1, "", 0, true},
        {"toll accepted", 1, 8001, false, false, false, 1, 0, 1, "", 1, true},
        {"toll declined", 1, 8001, false, false, false, 1, 1, 0, "", 1, false},
        {"box closed", 1, 8001, false, false, false, 1, -1, 0, "", 1, false},
        {"isFree 2 also asks", 3, 8001, false, false, false, 2, 0, 1, "", 1, true},
    };
    // Each row gets a fresh tile and asker, so neither a busy state nor recorded questions carry
    // over to the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AnsweringAsker asker(c.answer);
        auto *tile = new UiDownloadItem(nullptr, c.type);
        std::unique_ptr<UiDownloadItem> owner(tile);
        tile->SetData(c.id, Record(c.id, c.isFree, 20));
        // Marked after SetData, so it is the click itself that has to notice the running download.
        // The tile then turns busy without emitting a second request.
        if (c.loadingInHub)
            MMSCMibSingleton<Cache_DataDriver>::instance()->AddLoadingModelFile(c.id);
        QSignalSpy clicks(tile, &UiDownloadItem::signal_this_clicked);
        QSignalSpy warnings(tile, &UiDownloadItem::signal_show_warning);
        if (c.busyBefore)
            tile->slot_this_clicked();
        // The spy also sees the extra click. In the "second click while busy" row the first click
        // emits once, so before is 1, the count stays 1 and the difference is the expected 0.
        const int before = clicks.count();
        tile->slot_this_clicked();
        EXPECT_EQ(clicks.count() - before, c.emitted);
        EXPECT_EQ(tile->IsBusy(), c.busyAfter);
        // No warning at all reads as an empty string, which lets one comparison cover both the
        // silent rows and the refused one.
        EXPECT_EQ(warnings.count() ? warnings.last().at(0).toString() : QString(), QString::fromUtf8(c.warning));
        EXPECT_EQ(asker.questions().size(), c.questions);
        // The signal carries id, type and URL, in that order; the arguments are read only where a
        // signal is expected, because last() needs a non-empty list.
        if (c.emitted) {
            EXPECT_EQ(clicks.last().at(0).toInt(), c.id);
            EXPECT_EQ(clicks.last().at(1).toInt(), c.type);
            EXPECT_EQ(clicks.last().at(2).toString(), tile->FileUrl());
            EXPECT_EQ(tile->DownloadButton()->toolTip().contains(QString::fromUtf8("正在下载中...")), true);
        }
        // The following rows use the same id again and must start without the mark.
        MMSCMibSingleton<Cache_DataDriver>::instance()->RemoveLoadingModelFile(c.id);
    }
}

TEST_F(DownloadTiles, ThePriceBoxNamesThePriceAndCancelIsTheDefault)
{
    AnsweringAsker asker(1);
    UiDownloadItem tile(nullptr, 1);
    tile.SetData(8001, Record(8001, 1, 20));
    tile.slot_this_clicked();
    // Fatal, because first() below needs a recorded question.
    ASSERT_EQ(asker.questions().size(), 1);
    const MessageQuestion &q = asker.questions().first();
    EXPECT_EQ(q.title, QString::fromUtf8("温馨提示:"));
    EXPECT_EQ(q.text, QString::fromUtf8("下载该模型需花费 20 积分(不会重复扣除)，是否继续?"));
    // defaultButton is the key into the list of buttons, so this checks which button Return would
    // press and not merely that Cancel exists.
    EXPECT_EQ(q.buttons.value(q.defaultButton), "Cancel");
    // The declined tile is clickable again: the next click asks again.
    tile.slot_this_clicked();
    EXPECT_EQ(asker.questions().size(), 2);
}

TEST_F(DownloadTiles, ANewRecordEndsTheBusyStateOnlyWithAnId)
{
    UiDownloadItem tile(nullptr, 1);
    tile.SetData(8001, Record(8001));
    tile.slot_this_clicked();
    ASSERT_TRUE(tile.IsBusy());
    // A record with id -1 describes no model, so it must not end a download that is still under
    // way; the same call with id 8001 does.
    tile.SetData(8001, Record(-1));
    EXPECT_TRUE(tile.IsBusy());
    tile.SetData(8001, Record(8001));
    EXPECT_FALSE(tile.IsBusy());
    tile.slot_this_clicked();
    ASSERT_TRUE(tile.IsBusy());
    // The return value tells whether the result was meant for this tile: 7 is another model and
    // gives false. For 8001 it is true even when the download failed, and the failure makes the
    // tile downloadable again.
    EXPECT_FALSE(tile.OnDownloadResult(7, true));
    EXPECT_TRUE(tile.OnDownloadResult(8001, false));
    EXPECT_FALSE(tile.IsBusy());
    EXPECT_EQ(tile.DownloadButton()->toolTip().contains(QString::fromUtf8("下载模型文件")), true);
    tile.slot_this_clicked();
    EXPECT_TRUE(tile.OnDownloadResult(8001, true));
    // The tile is not shown, so isVisible() would be false in any case; isVisibleTo asks whether
    // the button would appear together with its tile.
    EXPECT_TRUE(tile.DeleteButton()->isVisibleTo(&tile));
    EXPECT_EQ(tile.DownloadButton()->toolTip().contains(QString::fromUtf8("打开所在文件夹")), true);
}

// ----- Downloaded files: open and delete ------------------------------------

TEST_F(DownloadTiles, ADownloadedFileOpensItsFolderWithTheDragHint)
{
    FileOpenRecorder opener;
    UiDownloadItem tile(nullptr, 1);
    ShowItemDataModel item = Record(8001);
    // The flag alone makes the tile count as downloaded. The file is created separately below, so
    // that the test can later take it away while the flag still stands.
    item.Set_SkpLoaded(1);
    tile.SetData(8001, item);
    const QString file = Touch(root + "8001.skp");
    tile.slot_this_clicked();
    ASSERT_EQ(opener.opened.size(), 1);
    // root ends in a slash and the opened path may not; cleanPath removes that difference.
    EXPECT_EQ(QDir::cleanPath(opener.opened.first()), QDir::cleanPath(root));
    ASSERT_TRUE(WaitUntil([&] { return bubbles->count() > 0; }));
    EXPECT_EQ(bubbles->last().at(2).toString(), QString::fromUtf8("按住鼠标左键并移动，可以直接把模型拖拽进3D软件使用。"));

    // Deleted behind the client's back: the tile goes back to not downloaded.
    QFile::remove(file);
    // The flag still says downloaded, but the click finds no file: no folder is opened, so the
    // count stays 1, and the flag drops to 0.
    tile.slot_this_clicked();
    EXPECT_EQ(opener.opened.size(), 1);
    EXPECT_FALSE(tile.DeleteButton()->isVisibleTo(&tile));
    EXPECT_EQ(tile.Item().Get_SkpLoaded(), 0);
}

TEST_F(DownloadTiles, DeleteRemovesTheFileAndTheUnpackedFolderOfArchives)
{
    struct Case
    {
        const char *what;
        int type;
        QString url;
        QString file;            // below the download folder
        QString unpacked;        // the program's folder below the download folder that must go ("" none)
        QStringList staying;     // below the download folder
    } cases[] = {
        {"SketchUp file", 1, "http://h/a/chair.skp", "chair.skp", "", {"chair/keep.txt"}},
        {"3ds Max archive", 2, "http://h/a/m.v1.zip", "m.v1.zip", "m.v1.zip.files",
         {"m/keep.txt", "m.v1/keep.txt", "mv1/keep.txt"}},
        // A folder of the archive's name without the program's mark is the user's.
        {"3ds Max archive beside the user's folder", 2, "http://h/a/u.zip", "u.zip", "u.unpack-Ab12Cd",
         {"u/keep.txt", "u/.voq-import"}},
        // A UE4 package's imports unpack into folders of their own: "p" is the user's.
        {"UE4 package", 3, "http://h/a/p.zip", "p.zip", "", {"zip/keep.txt", "p/keep.txt"}},
        {"archive named .zip", 2, "http://h/a/.zip", ".zip", ".zip.files", {"keep.txt"}},
        {"a.3vq", 2, "http://h/a/a.3vq", "a.3vq", "a.3vq.files", {"a/keep.txt", "3vq/keep.txt"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ShowItemDataModel item = Record(8001);
        // All three types get the same URL, so a row needs only one, whatever its type.
        item.Set_SkpFile(c.url);
        item.Set_MaxFile(c.url);
        item.Set_Ue4File(c.url);
        item.Set_SkpLoaded(1);
        item.Set_MaxLoaded(1);
        item.Set_Ue4Loaded(1);
        Touch(root + c.file);
        // The nested x.max makes sure a whole tree goes, not just an empty folder. The .voq-unpack
        // file marks the folder as the program's own; the folder "u" lacks it and has to stay,
        // even though its name fits u.zip.
        if (!c.unpacked.isEmpty()) {
            Touch(root + c.unpacked + "/inner/x.max");
            Touch(root + c.unpacked + "/.voq-unpack", "finished\n");
        }
        for (const QString &keep : c.staying)
            Touch(root + keep);
        UiDownloadItem tile(nullptr, c.type);
        tile.SetData(8001, item);
        tile.slot_delete_skp_clicked();
        EXPECT_FALSE(QFileInfo::exists(root + c.file));
        if (!c.unpacked.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(root + c.unpacked));
        }
        for (const QString &keep : c.staying)
            EXPECT_TRUE(QFileInfo::exists(root + keep)) << qPrintable(keep);
        // Matters most for ".zip": with the suffix cut off nothing is left of the name, and the
        // folder to delete would be the download folder itself.
        EXPECT_TRUE(QFileInfo(root).isDir());
        // The three flags start at 1 each, a sum of 3. Deleting has to clear them all, not only
        // the one of the tile's type.
        EXPECT_EQ(tile.Item().Get_SkpLoaded() + tile.Item().Get_MaxLoaded() + tile.Item().Get_Ue4Loaded(), 0);
        EXPECT_FALSE(tile.DeleteButton()->isVisibleTo(&tile));
        // Leaves nothing behind for the next row; removeRecursively takes the folder itself as
        // well, so it is made again.
        QDir(root).removeRecursively();
        QDir().mkpath(root);
    }
}

TEST_F(DownloadTiles, TheUnpackFolderStaysInsideTheDownloadFolder)
{
    const struct
    {
        // A plain name loses its ".zip": "m.zip" gives "m". If the rest still holds a dot, or is
        // empty, or the suffix is another one, ".files" is appended to the full name instead:
        // "m.v1.zip" gives "m.v1.zip.files". Paths outside the download folder give an empty
        // result.
        QString path;
        QString folder;
    } cases[] = {
        {root + "m.zip", root + "m"},
        {root + "m.v1.zip", root + "m.v1.zip.files"},    // never the folder of "m.zip"
        {root + "zipfiles/p.zip", root + "zipfiles/p"},  // the suffix text elsewhere in the path stays
        {root + "a.3vq", root + "a.3vq.files"},
        {root + ".zip", root + ".zip.files"},            // no name: never the download folder itself
        {root, ""},                                      // a URL ending in "/" gives the folder itself
        {home.path() + "/elsewhere/m.zip", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.path));
        EXPECT_EQ(UiDownloadItem::UnpackFolderOf(c.path), c.folder.isEmpty() ? QString() : QDir::cleanPath(c.folder));
    }
    // A URL that ends in "/" names no file at all.
    UiDownloadItem tile(nullptr, 2);
    ShowItemDataModel item = Record(8001);
    item.Set_MaxFile("http://h/a/");
    tile.SetData(8001, item);
    // Without a file name the path would be the download folder, and deleting or dragging would
    // act on all of it; an empty path rules that out.
    EXPECT_EQ(tile.LocalPath(), QString());
}

// ----- Drags ------------------------------------------------------------------

TEST_F(DownloadTiles, ADragCarriesOneFileUrlOnlyForSketchUp)
{
    const QString path = Touch(root + "8001.skp");
    // The same .skp path goes to each type, so the tile's type decides and not the file's suffix.
    for (int type : {1, 2, 3}) {
        SCOPED_TRACE(type);
        UiDownloadItem tile(nullptr, type);
        // The caller owns the returned data here, since no drag takes it over. Types 2 and 3 still
        // return an object, only one without formats.
        std::unique_ptr<QMimeData> data(tile.MakeDragData(path));
        if (type == 1) {
            ASSERT_EQ(data->urls().size(), 1);
            EXPECT_EQ(data->urls().first(), QUrl::fromLocalFile(path));
            EXPECT_TRUE(data->hasFormat("text/uri-list"));
        } else {
            EXPECT_TRUE(data->formats().isEmpty());
        }
    }
}

TEST_F(DownloadTiles, AMoveBeforeTheDownloadWarnsAndAShortMoveDoesNothing)
{
    UiDownloadItem tile(nullptr, 1);
    tile.SetData(8001, Record(8001));
    QSignalSpy warnings(&tile, &UiDownloadItem::signal_show_warning);
    // Sets the point from which the moves below are measured.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 40), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&tile, &press);
    // Taken from the application because the distance is a setting. With 10, the short move ends
    // at x 49 and does nothing, while the long one ends at 50 and counts: the limit itself is
    // already a drag.
    const int distance = QApplication::startDragDistance();
    // A move is caused by no button, hence NoButton; the held left button is in the second
    // argument.
    QMouseEvent shortMove(QEvent::MouseMove, QPointF(40 + distance - 1, 40), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(&tile, &shortMove);
    EXPECT_EQ(warnings.count(), 0);
    QMouseEvent longMove(QEvent::MouseMove, QPointF(40 + distance, 40), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&tile, &longMove);
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.last().at(0).toString(),
              QString::fromUtf8("该模型(或贴图)文件还未下载或解压缩，下载解压之后才能拖动操作。"));
    // While the archive unpacks every move is ignored.
    tile.SetUnzipLabelHidden(false);
    // The same event that warned a moment ago, so the label is the only thing that differs.
    QApplication::sendEvent(&tile, &longMove);
    EXPECT_EQ(warnings.count(), 1);
}

TEST_F(DownloadTiles, TheDragMonitorTicksUntilStopped)
{
    hub->Slot_timer_monitor_drag_start();
    ASSERT_NE(hub->DragMonitorTimer(), nullptr);
    EXPECT_TRUE(hub->DragMonitorTimer()->isActive());
    EXPECT_EQ(hub->DragMonitorTimer()->interval(), 100);
    // Without a main window nothing is outside it and the tick changes nothing.
    EXPECT_FALSE(hub->IsCursorOutsideMainWindow());
    // A tick leaves no trace in the hub here, so a second connection to the timer counts them.
    int ticks = 0;
    QObject::connect(hub->DragMonitorTimer(), &QTimer::timeout, hub, [&ticks] { ++ticks; });
    ASSERT_TRUE(WaitUntil([&] { return ticks > 0; }, 5000));
    hub->DragMonitorTimer()->stop();
}

} // namespace

#include "UiDownloadItemTest.moc"
