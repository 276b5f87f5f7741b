// The model card grid and its cards against the stand-in as the demo user:
// 20 cards at a time, the no-result picture, names, the charged question and
// the server's download check, the download state, deleting the downloaded
// file and the drag's preconditions; and the model browse page of the
// search results (312) with the stand-in's page of 45 chairs.
#include "data/session/Cache_DataDriver.h"
#include "legacy/browse/BrowseModeSmall.h"
#include "legacy/browse/BrowseModeSmall_RowItem.h"
#include "legacy/browse/BrowseModeSmall_ViewTable.h"
#include "legacy/browse/MainPageModelBrowse.h"
#include "legacy/browse/MainPageModelBrowseSearch.h"
#include "legacy/collections/ListPageDriver.h"
#include "data/transfers/TransferTestSupport.h"
#include "shell/SignedInHubTest.h"
#include "support/AnsweringAsker.h"
#include "support/ListLoads.h"
#include "support/PictureLoads.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/lists/ListTableCore.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

void VoqInitResources();

namespace {

// The moves a widget gets with the left button held.
struct HeldMoves : QObject
{
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton))
            ++count;
        return false;
    }
};

// A point of the widget that none of its children covers; null when none does.
QPoint BarePoint(const QWidget &widget)
{
    for (int y = 2; y < widget.height(); y += 4) {
        for (int x = 2; x < widget.width(); x += 4) {
            if (!widget.childAt(x, y))
                return QPoint(x, y);
        }
    }
    return QPoint();
}

// The grid with a page of n items of its own instead of a list driver's.
class FixedGrid : public BrowseModeSmall_ViewTable
{
public:
    FixedGrid(QWidget *receiver, int n, const QString &picture) : BrowseModeSmall_ViewTable(receiver, 301)
    {
        for (int i = 0; i < n; ++i) {
            ShowItemDataModel item;
            item.Set_Id(900 + i);
            item.Set_Name(QString("item %1").arg(i));
            item.Set_Thumb(picture);
            m_page.insert(i, item);
        }
    }
    ~FixedGrid() override { close_loads(); }
    void load_data(int) override
    {
        bool empty = false;
        {
            QMutexLocker lock(&m_itemsMutex);
            m_pageSize = 20;
            m_items = m_page;
            m_firstKey = 0;
            empty = m_items.isEmpty();
        }
        emit signals_no_result(empty);
        set_ready();
    }
    int Cards() const { return row_list().size(); }

private:
    QMap<int, ShowItemDataModel> m_page;
};

class BrowseGridTest : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        hub->CreatePageDrivers();
    }
    void TearDown() override
    {
        WaitForListLoads();
        for (int id : {301, 312})
            hub->RegisterUi(nullptr, id);
        SignedInHubTest::TearDown();
    }
    QString Static(const QString &path) const { return QString::fromStdString(server->origin()) + "/static/" + path; }
    ShowItemDataModel Chair(int id, int isFree, int price)
    {
        ShowItemDataModel item;
        item.Set_Id(id);
        item.Set_Name(QString("餐椅 %1").arg(id));
        item.Set_Thumb(Static(QString("models/%1.png").arg(id)));
        item.Set_SkpFile(Static(QString("models/%1.skp").arg(id)));
        item.Set_IsFree(isFree);
        item.Set_Price(price);
        return item;
    }
};

TEST_F(BrowseGridTest, CardsComeTwentyAtATime)
{
    const struct
    {
        int items;
        QList<int> cards;  // after the build, then after each scroll onto the end
        int limit;         // the shown limit at the end
    } rows[] = {
        {0, {0, 0}, 20},
        {20, {20, 20}, 20},
        {45, {20, 40, 45, 45}, 45},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.items);
        QWidget owner;
        owner.resize(800, 600);
        auto *grid = new FixedGrid(&owner, row.items, Static("models/701.png"));
        grid->resize(800, 600);
        QList<bool> noResult;
        QObject::connect(grid, &BrowseModeSmall_ViewTable::signals_no_result, &owner,
                         [&](bool empty) { noResult << empty; });
        owner.show();
        grid->start_load(0);
        ASSERT_TRUE(WaitUntil([&] { return !noResult.isEmpty() && !grid->is_building() && grid->Cards() == row.cards[0]; }));
        EXPECT_EQ(noResult, QList<bool>({row.items == 0}));
        for (int i = 1; i < row.cards.size(); ++i) {
            emit grid->signal_collide_bottom();
            EXPECT_EQ(grid->Cards(), row.cards[i]);
        }
        EXPECT_EQ(grid->ShownLimit(), row.limit);
        WaitForListLoads();
    }
}

TEST_F(BrowseGridTest, LongNamesAreCutAfterFifteenCharacters)
{
    QWidget owner;
    auto *grid = new FixedGrid(&owner, 0, QString());
    const struct
    {
        QString name;
        QString shown;
    } rows[] = {
        {"一二三四五六七八九十一二三四五六", "一二三四五六七八九十一二三四五六"},
        {"一二三四五六七八九十一二三四五六七", "一二三四五六七八九十一二三四五..."},
        {"短名", "短名"},
    };
    for (const auto &row : rows) {
        BrowseModeSmall_RowItem card(grid, 301, false);
        ShowItemDataModel item = Chair(705, 0, 0);
        item.Set_Name(row.name);
        card.SetItemData(0, item);
        EXPECT_EQ(card.NameLabel()->text(), row.shown);
        EXPECT_EQ(card.NameLabel()->toolTip(), Qt::convertFromPlainText(row.name));
    }
}

// A cached thumbnail is read and decoded on a worker: the card has answered
// (the loading picture showing) before it arrives, and a card given another
// item meanwhile shows that item's thumbnail.
TEST_F(BrowseGridTest, ACachedThumbnailArrivesAfterTheCardAnswered)
{
    QWidget owner;
    auto *grid = new FixedGrid(&owner, 0, QString());
    auto cache = [](const ShowItemDataModel &item, const QColor &colour) {
        const QString file = PictureCacheFile::LocalPath(item.Get_Thumbnail());
        EXPECT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QImage picture(200, 200, QImage::Format_RGB32);
        picture.fill(colour);
        EXPECT_TRUE(picture.save(file, "PNG"));
    };
    const ShowItemDataModel red = Chair(7051, 0, 0);
    const ShowItemDataModel blue = Chair(7052, 0, 0);
    cache(red, Qt::red);
    cache(blue, Qt::blue);
    struct Case
    {
        const char *name;
        QList<ShowItemDataModel> items;  // given one after another while the worker is held
        QColor shown;
    } cases[] = {
        {"one item", {red}, Qt::red},
        {"another item next", {red, blue}, Qt::blue},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BrowseModeSmall_RowItem card(grid, 301, false);
        {
            transfertest::PoolHold hold;
            for (const ShowItemDataModel &item : c.items)
                card.SetItemData(0, item);
            const QImage now = card.PictureLabel()->pixmap(Qt::ReturnByValue).toImage();
            EXPECT_FALSE(now.isNull()) << "the loading picture";
            EXPECT_NE(now.pixelColor(now.width() / 2, now.height() / 2), QColor(Qt::red));
            EXPECT_NE(now.pixelColor(now.width() / 2, now.height() / 2), QColor(Qt::blue));
        }
        ASSERT_TRUE(SettlePictureLoads());
        const QImage shown = card.PictureLabel()->pixmap(Qt::ReturnByValue).toImage();
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), c.shown);
    }
    EXPECT_EQ(server->sim().hits("/static/models/7051.png"), 0);
}

TEST_F(BrowseGridTest, TheActionAsksForPointsAndTheServersCheck)
{
    QWidget owner;
    auto *grid = new FixedGrid(&owner, 0, QString());
    const struct
    {
        const char *name;
        int id, isFree, price, answer;
        QStringList texts;  // what the boxes said
        bool downloads;
    } rows[] = {
        {"free and allowed", 701, 0, 0, 0, {}, true},
        {"charged, cancelled", 703, 1, 5, 1, {"下载该模型需花费 5 积分(不会重复扣除)，是否继续?"}, false},
        {"charged, refused for points", 703, 1, 5, 0,
         {"下载该模型需花费 5 积分(不会重复扣除)，是否继续?", "模型下载验证失败:积分不足 剩余积分3，下载该模型所需积分5。"},
         false},
        {"free, refused for the token", 702, 0, 0, 0, {"模型下载验证失败:token信息错误"}, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        AnsweringAsker asker(row.answer);
        BrowseModeSmall_RowItem card(grid, 301, false);
        card.SetItemData(0, Chair(row.id, row.isFree, row.price));
        QList<int> wanted;
        QObject::connect(&card, &BrowseModeSmall_RowItem::signal_this_clicked, [&](int id, QString) { wanted << id; });
        card.slot_this_clicked();
        EXPECT_EQ(asker.texts(), row.texts);
        EXPECT_EQ(card.IsDownloading(), row.downloads);
        EXPECT_EQ(wanted.size(), row.downloads ? 1 : 0);
        if (!row.downloads)
            continue;
        EXPECT_EQ(card.ActionButton()->toolTip(), "正在下载中...");
        // A second click while it runs does nothing.
        card.slot_this_clicked();
        EXPECT_EQ(wanted.size(), 1);
        // Results: another id is not this card's; a failure resets the tip.
        EXPECT_FALSE(card.OnDownloadFinished(row.id + 1, true));
        EXPECT_TRUE(card.OnDownloadFinished(row.id, false));
        EXPECT_EQ(card.ActionButton()->toolTip(), "下载模型文件");
        EXPECT_FALSE(card.IsDownloading());
        card.slot_this_clicked();
        EXPECT_TRUE(card.OnDownloadFinished(row.id, true));
        EXPECT_EQ(card.ActionButton()->toolTip(), "拖动模型到SketchUp中");
        EXPECT_EQ(card.Item().Get_SkpLoaded(), 1);
    }
}

TEST_F(BrowseGridTest, DeletingRemovesOnlyTheRegularFileOfTheDownload)
{
    QWidget owner;
    auto *grid = new FixedGrid(&owner, 0, QString());
    const struct
    {
        const char *name;
        QString file;      // the file name of the address
        int kind;          // 0 nothing there, 1 a regular file, 2 a folder of that name
        bool remains;      // something is still there afterwards
    } rows[] = {
        {"a downloaded file", "a1.skp", 1, false},
        {"nothing there", "a2.skp", 0, false},
        {"a folder of the name", "a3.skp", 2, true},
        {"a name leaving the folder", "..%2F..%2Fkeep.skp", 0, false},
    };
    const QString outside = QDir(root).absoluteFilePath("../keep.skp");
    QFile keep(outside);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("x");
    keep.close();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ShowItemDataModel item = Chair(701, 0, 0);
        item.Set_SkpFile(Static("models/" + row.file));
        item.Set_SkpLoaded(1);
        const QString path = hub->GetModelDownloadPathFromUrl(item.Get_SkpFile());
        if (row.kind == 1) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("skp");
        } else if (row.kind == 2) {
            ASSERT_TRUE(QDir().mkpath(path));
        }
        BrowseModeSmall_RowItem card(grid, 301, false);
        card.SetItemData(0, item);
        EXPECT_EQ(card.ActionButton()->toolTip(), "拖动模型到SketchUp中");
        card.slot_delete_skp_clicked();
        EXPECT_EQ(!path.isEmpty() && QFileInfo::exists(path), row.remains);
        EXPECT_EQ(card.Item().Get_SkpLoaded(), 0);
        EXPECT_EQ(card.ActionButton()->toolTip(), "下载模型文件");
        EXPECT_FALSE(card.DeleteButton()->isVisibleTo(&card));
    }
    EXPECT_TRUE(QFileInfo::exists(outside));
    QFile::remove(outside);
}

TEST_F(BrowseGridTest, ADragStartsOnlyOverADownloadedFile)
{
    QWidget owner;
    auto *grid = new FixedGrid(&owner, 0, QString());
    for (int id : {701, 0}) {
        SCOPED_TRACE(id);
        BrowseModeSmall_RowItem card(grid, 301, false);
        ShowItemDataModel item = Chair(701, 0, 0);
        item.Set_Id(id);
        item.Set_SkpLoaded(1);  // marked downloaded, but the file is not there
        card.SetItemData(0, item);
        card.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
        int drags = 0;
        QObject::connect(&card, &BrowseModeSmall_RowItem::signal_drag_starting, [&] { ++drags; });
        HeldMoves held;
        card.installEventFilter(&held);
        // Pressed on the card itself (none of its buttons) and moved further
        // than a drag needs, the button held.
        const QPoint from = BarePoint(card);
        ASSERT_FALSE(from.isNull());
        const QPoint far = from + QPoint(QApplication::startDragDistance() + 5, 0);
        QTest::mousePress(card.windowHandle(), Qt::LeftButton, {}, from);
        QTest::mouseMove(card.windowHandle(), far);
        {
            // The release is a click on the card, which this test leaves out.
            const QSignalBlocker quiet(&card);
            QTest::mouseRelease(card.windowHandle(), Qt::LeftButton, {}, far);
        }
        EXPECT_EQ(held.count, 1);
        EXPECT_EQ(drags, 0);
    }
}

TEST_F(BrowseGridTest, TheSearchPageShowsThePageOfFortyFiveChairs)
{
    // Every model type: the chairs are .skp models.
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetModelType(-1);
    ListPageDriver *driver = hub->GetPageDriver(312);
    ASSERT_NE(driver, nullptr);
    driver->SetKeyword("餐椅");
    MainPageModelBrowseSearch page(312, nullptr);
    page.resize(1000, 640);
    page.show();
    ASSERT_EQ(hub->GetUi(312), &page);
    BrowseModeSmall_ViewTable *grid = page.GetBrowseList()->GetViewTable();
    page.ReloadPage();
    auto cards = [&] { return page.findChildren<BrowseModeSmall_RowItem *>().size(); };
    ASSERT_TRUE(WaitUntil([&] { return ListTableCore::running_loads() == 0 && !grid->is_building() && cards() == 20; }));
    EXPECT_EQ(grid->Items().size(), 45);
    EXPECT_FALSE(page.GetBrowseList()->NoResultLabel()->isVisibleTo(&page));
    EXPECT_EQ(page.GetPageBar()->pageCount(), 1);
    // The page bar along the bottom has its own room: the grid ends above it.
    BrowseModeSmall *list = page.GetBrowseList();
    const QRect bar = list->GetPageBar()->geometry();
    EXPECT_EQ(bar.bottom(), list->height() - 1);
    EXPECT_LE(grid->geometry().bottom(), bar.top() - 1);
    emit grid->signal_collide_bottom();
    EXPECT_EQ(cards(), 40);
    emit grid->signal_collide_bottom();
    EXPECT_EQ(cards(), 45);
    // The charged chairs show the toll picture's card: every third one.
    int charged = 0;
    for (BrowseModeSmall_RowItem *card : page.findChildren<BrowseModeSmall_RowItem *>())
        charged += card->Item().Get_IsFree() == 1 ? 1 : 0;
    EXPECT_EQ(charged, 15);

    // Nothing found: the no-result picture instead of the grid.
    driver->SetKeyword("没有这样的模型");
    page.ReloadPage();
    ASSERT_TRUE(WaitUntil([&] { return page.GetBrowseList()->NoResultLabel()->isVisibleTo(&page); }));
    EXPECT_FALSE(grid->isVisibleTo(&page));

    // The back button returns to the index page.
    page.Slot_BtnReturnIndexClicked();
    EXPECT_EQ(hub->GetCurrentPageId(), 300);
}

// A server list marks nothing downloaded: a reloaded page (another filter,
// the same page again) shows a model downloaded when its SketchUp file lies
// where its download goes, and only then (a folder of that name, or nothing
// there, is no download).
TEST_F(BrowseGridTest, AReloadedPageShowsTheFilesOnThisDisk)
{
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetModelType(-1);
    ListPageDriver *driver = hub->GetPageDriver(312);
    ASSERT_NE(driver, nullptr);
    driver->SetKeyword("餐椅 0");
    const QString file = hub->GetModelDownloadPathFromUrl(Static("client/upload/models/701.skp"));
    const QString folder = hub->GetModelDownloadPathFromUrl(Static("client/upload/models/702.skp"));
    ASSERT_FALSE(file.isEmpty());
    QFile skp(file);
    ASSERT_TRUE(skp.open(QIODevice::WriteOnly));
    skp.write("the downloaded chair");
    skp.close();
    ASSERT_TRUE(QDir().mkpath(folder));
    MainPageModelBrowseSearch page(312, nullptr);
    page.resize(1000, 640);
    page.show();
    BrowseModeSmall_ViewTable *grid = page.GetBrowseList()->GetViewTable();
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        page.ReloadPage();
        auto cards = [&] { return page.findChildren<BrowseModeSmall_RowItem *>(); };
        ASSERT_TRUE(WaitUntil([&] { return ListTableCore::running_loads() == 0 && !grid->is_building() && cards().size() == 9; }));
        for (BrowseModeSmall_RowItem *card : cards()) {
            const bool downloaded = card->Item().Get_Id() == 701;
            EXPECT_EQ(card->Item().Get_SkpLoaded(), downloaded ? 1 : 0) << card->Item().Get_Id();
            EXPECT_EQ(card->ActionButton()->toolTip(), downloaded ? "拖动模型到SketchUp中" : "下载模型文件")
                << card->Item().Get_Id();
        }
    }
    EXPECT_EQ(ReadBytes(file), "the downloaded chair");
    QFile::remove(file);
    QDir(folder).removeRecursively();
}

} // namespace
