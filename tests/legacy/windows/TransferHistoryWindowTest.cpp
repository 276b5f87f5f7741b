// The transfer-history window and its list over the real transfer driver
// (records in a real store in a temporary data folder): lines only for new
// records, the side-tab badges, transfers that finish, fail or are deleted,
// and the batch operations of the current tab.
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "legacy/windows/TransferHistoryWidget.h"
#include "legacy/windows/TransferHistory_LeftRowItem.h"
#include "legacy/windows/TransferHistory_RowItem.h"
#include "legacy/windows/TransferHistory_ViewTable.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

void VoqInitResources();

namespace {

class TransferHistoryWindowTest : public PrivateDataDirTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PrivateDataDirTest::SetUp());
        VoqInitResources();
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
        history->LoadTransferHistory();
    }

    // A record kept by the driver and its store. transfer: 1 downloading,
    // 2 downloaded, 3 uploading, 4 uploaded; fileType 0 a single file.
    TransferDataModel Add(int recordId, int itemId, int transfer, int result = 0, int fileType = 0,
                          qint64 total = 0)
    {
        TransferDataModel record;
        record.Set_RecordId(recordId);
        record.Set_Id(itemId);
        record.Set_Name(QString("记录%1").arg(recordId));
        record.Set_TransferType(transfer);
        record.Set_ResultType(result);
        record.Set_FileType(fileType);
        record.Set_TotalSize(total);
        EXPECT_TRUE(history->SetDownloadRecordAndSave(recordId, record));
        return record;
    }

    TransferHistory_RowItem *RowOfRecord(TransferHistory_ViewTable *list, int recordId)
    {
        for (TransferHistory_RowItem *row : list->Rows()) {
            if (row->Record().Get_RecordId() == recordId)
                return row;
        }
        return nullptr;
    }

    static QString Badge(TransferHistory_LeftRowItem *tab)
    {
        return tab->badge()->isHidden() ? QString("-") : tab->badge()->text();
    }

    static QStringList Badges(TransferHistoryWidget &window)
    {
        QStringList out;
        for (int key = 1; key <= 4; ++key)
            out << Badge(window.tab(key));
        return out;
    }

    TransferHistory_DataDriver *history = nullptr;
};

TEST_F(TransferHistoryWindowTest, TheBadgeShowsTheCountUpTo99)
{
    TransferHistory_LeftRowItem tab(1, nullptr);
    EXPECT_TRUE(tab.badge()->isHidden());
    const struct
    {
        int count;
        bool shown;
        QString text;
        int width;
    } rows[] = {
        {0, false, "", 0}, {-3, false, "", 0}, {7, true, "7", 11}, {99, true, "99", 19},
        {100, true, "99+", 27}, {12345, true, "99+", 27},
    };
    for (const auto &row : rows) {
        tab.SetCount(row.count);
        EXPECT_EQ(!tab.badge()->isHidden(), row.shown) << row.count;
        if (!row.shown)
            continue;
        EXPECT_EQ(tab.badge()->text(), row.text) << row.count;
        EXPECT_EQ(tab.badge()->width(), row.width) << row.count;
    }
}

TEST_F(TransferHistoryWindowTest, TheSideTabsHaveTheirTextsAndPlaces)
{
    TransferHistoryWidget window(680, 500, nullptr);
    EXPECT_EQ(window.size(), QSize(680, 500));
    EXPECT_TRUE(window.windowFlags() & Qt::Popup);
    EXPECT_EQ(window.titleLabel()->text(), "传输记录");
    const struct
    {
        int key;
        QString text;
        int y;
    } rows[] = {{1, "正在下载", 41}, {2, "已完成", 69}, {3, "正在上传", 158}, {4, "已完成", 186}};
    for (const auto &row : rows) {
        TransferHistory_LeftRowItem *tab = window.tab(row.key);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->textLabel()->text(), row.text);
        EXPECT_EQ(tab->geometry(), QRect(0, row.y, 136, 28));
        EXPECT_EQ(tab->iconWidget()->size(), QSize(14, 15)) << row.key;
    }
    EXPECT_EQ(window.startButton()->toolTip(), "批量开始");
    EXPECT_EQ(window.deleteButton()->toolTip(), "批量删除");
}

// First refresh: a line per record, newest on top; a second refresh with
// nothing new adds none, while the counters follow the whole map again.
TEST_F(TransferHistoryWindowTest, ARefreshAddsLinesOnlyForNewRecords)
{
    Add(1, 501, 1);
    Add(2, 502, 2, 2, 0, 2048);
    Add(3, 503, 3);
    Add(4, 504, 4, 2);
    Add(5, 505, 2, 3);
    TransferHistory_ViewTable list(1, 0);
    QSignalSpy counts(&list, &TransferHistory_ViewTable::signal_send_record_count);
    list.LoadNewRecords();
    ASSERT_EQ(list.Rows().size(), 5);
    EXPECT_EQ(list.Counts(), QList<int>({1, 2, 1, 1}));
    ASSERT_EQ(counts.count(), 1);
    EXPECT_EQ(counts.at(0), QList<QVariant>({1, 2, 1, 1}));
    // Newest on top of the row layout.
    EXPECT_EQ(list.row_layout()->indexOf(RowOfRecord(&list, 5)), 0);
    EXPECT_EQ(list.row_layout()->indexOf(RowOfRecord(&list, 1)), 4);

    // What each line shows for its result.
    const struct
    {
        int recordId;
        QString status;
        QString size;
        bool deleteShown;
        bool openShown;
    } rows[] = {
        {1, "等待中", "", true, false},   // a single-file download can be deleted
        {2, "传输完成", "2.0KB", true, true},
        {3, "等待中", "", false, false},  // an upload under way cannot
        {5, "传输失败", "", true, false},
    };
    for (const auto &row : rows) {
        TransferHistory_RowItem *line = RowOfRecord(&list, row.recordId);
        ASSERT_NE(line, nullptr) << row.recordId;
        EXPECT_EQ(line->statusLabel()->text(), row.status) << row.recordId;
        EXPECT_EQ(line->sizeLabel()->text(), row.size) << row.recordId;
        EXPECT_EQ(!line->deleteButton()->isHidden(), row.deleteShown) << row.recordId;
        EXPECT_EQ(!line->openDirButton()->isHidden(), row.openShown) << row.recordId;
        EXPECT_TRUE(line->restartButton()->isHidden()) << row.recordId;
        EXPECT_EQ(line->nameLabel()->text(), QString("记录%1").arg(row.recordId));
    }

    // Nothing new: no line; the driver's map changed under a shown record
    // (finished elsewhere), and the counters follow the map.
    TransferDataModel finished = Add(1, 501, 2, 2);
    list.LoadNewRecords();
    EXPECT_EQ(list.Rows().size(), 5);
    EXPECT_EQ(list.Counts(), QList<int>({0, 3, 1, 1}));

    // A new record: exactly one more line, on top.
    Add(6, 506, 1);
    list.LoadNewRecords();
    ASSERT_EQ(list.Rows().size(), 6);
    EXPECT_EQ(list.row_layout()->indexOf(RowOfRecord(&list, 6)), 0);
}

TEST_F(TransferHistoryWindowTest, TwoLinesOfOneItemFollowTheSameProgress)
{
    Add(1, 700, 1, 0, 0);
    Add(2, 700, 1, 0, 0);
    Add(3, 701, 1, 0, 0);
    TransferHistory_ViewTable list(1, 0);
    list.LoadNewRecords();
    history->slot_DownloadProgressChanged(700, 250, 1000);
    for (int recordId : {1, 2}) {
        TransferHistory_RowItem *line = RowOfRecord(&list, recordId);
        EXPECT_EQ(line->progressBar()->value(), 25) << recordId;
        EXPECT_FALSE(line->progressBar()->isHidden()) << recordId;
        EXPECT_TRUE(line->statusLabel()->isHidden()) << recordId;
        EXPECT_EQ(line->sizeLabel()->text(), "1000B") << recordId;
        EXPECT_EQ(line->Record().Get_TotalSize(), 1000) << recordId;
    }
    // The other item's line heard nothing.
    EXPECT_TRUE(RowOfRecord(&list, 3)->progressBar()->isHidden());
}

TEST_F(TransferHistoryWindowTest, AProgressWithoutTotalDividesByNothing)
{
    Add(1, 800, 1, 0, 0);
    Add(2, 801, 3, 0, 1, 4096);
    TransferHistory_ViewTable list(1, 0);
    list.LoadNewRecords();
    history->slot_DownloadProgressChanged(800, 123, 0);
    TransferHistory_RowItem *line = RowOfRecord(&list, 1);
    EXPECT_EQ(line->progressBar()->value(), 0);
    EXPECT_FALSE(line->progressBar()->isHidden());
    // A folder keeps its own total as its size.
    TransferHistory_RowItem *folder = RowOfRecord(&list, 2);
    folder->slot_RowProgressChanged(801, 1024, 0);
    EXPECT_EQ(folder->progressBar()->value(), 0);
    EXPECT_EQ(folder->sizeLabel()->text(), "4.0KB");
    folder->slot_RowProgressChanged(801, 1024, 4096);
    EXPECT_EQ(folder->progressBar()->value(), 25);
}

TEST_F(TransferHistoryWindowTest, AFinishedDownloadMovesToTheDownloadedTab)
{
    Add(1, 900, 1, 0, 0);
    Add(2, 901, 1, 0, 0);
    Add(3, 902, 3, 0, 0);
    TransferHistoryWidget window(680, 500, nullptr);
    window.Slot_Menu_changed(1);
    EXPECT_EQ(Badges(window), QStringList({"2", "-", "1", "-"}));
    TransferHistory_RowItem *line = RowOfRecord(window.list(), 1);
    EXPECT_FALSE(line->isHidden());

    history->slot_DownloadProgressChanged(900, 10, 100);
    history->slot_ModelFile_Finishedloading(900, true);
    EXPECT_EQ(Badges(window), QStringList({"1", "1", "1", "-"}));
    EXPECT_TRUE(line->isHidden());
    EXPECT_EQ(line->TransferType(), 2);
    EXPECT_EQ(line->statusLabel()->text(), "传输完成");
    EXPECT_FALSE(line->statusLabel()->isHidden());
    EXPECT_FALSE(line->openDirButton()->isHidden());
    // The record in the driver follows the line.
    TransferDataModel stored;
    ASSERT_TRUE(history->GetTransferRecord(1, &stored));
    EXPECT_EQ(stored.Get_TransferType(), 2);
    EXPECT_EQ(stored.Get_ResultType(), 2);

    window.Slot_Menu_changed(2);
    EXPECT_FALSE(line->isHidden());
    EXPECT_TRUE(RowOfRecord(window.list(), 2)->isHidden());
    EXPECT_EQ(Badges(window), QStringList({"1", "1", "1", "-"}));

    // The line stopped listening: a second report changes nothing.
    history->slot_DownloadProgressChanged(900, 50, 100);
    EXPECT_TRUE(line->progressBar()->isHidden());

    // A failed upload stays in its tab with its delete button.
    history->slot_ModelFile_Finishedloading(902, false);
    TransferHistory_RowItem *upload = RowOfRecord(window.list(), 3);
    EXPECT_EQ(upload->statusLabel()->text(), "传输失败");
    EXPECT_EQ(upload->TransferType(), 3);
    EXPECT_FALSE(upload->deleteButton()->isHidden());
}

TEST_F(TransferHistoryWindowTest, DeletingARunningDownloadCancelsItAndMarksTheRecord)
{
    Add(1, 1000, 1, 0, 0);
    Add(2, 1001, 2, 2, 0, 10);
    TransferHistoryWidget window(680, 500, nullptr);
    window.Slot_Menu_changed(1);
    QSignalSpy cancelled(history, &TransferHistory_DataDriver::signal_CancelDownloading);
    TransferHistory_RowItem *line = RowOfRecord(window.list(), 1);
    ASSERT_TRUE(line->IsActive());
    line->deleteButton()->emitClicked();
    ASSERT_EQ(cancelled.count(), 1);
    EXPECT_EQ(cancelled.at(0).at(0).toInt(), 1000);
    TransferDataModel stored;
    ASSERT_TRUE(history->GetTransferRecord(1, &stored));
    EXPECT_EQ(stored.Get_ResultType(), 6);
    EXPECT_TRUE(line->isHidden());
    EXPECT_EQ(line->TransferType(), 5);
    EXPECT_EQ(Badges(window), QStringList({"-", "1", "-", "-"}));

    // A finished record is deleted without cancelling anything.
    window.Slot_Menu_changed(2);
    RowOfRecord(window.list(), 2)->deleteButton()->emitClicked();
    EXPECT_EQ(cancelled.count(), 1);
    ASSERT_TRUE(history->GetTransferRecord(2, &stored));
    EXPECT_EQ(stored.Get_ResultType(), 6);
}

// A deleted line's record is left out of the counts of every later refresh,
// so switching tabs does not bring its badge back.
TEST_F(TransferHistoryWindowTest, ADeletedLineStaysOutOfTheBadgeAfterATabSwitch)
{
    Add(1, 1100, 2, 2);
    Add(2, 1101, 2, 2);
    Add(3, 1102, 4, 2);
    TransferHistoryWidget window(680, 500, nullptr);
    window.Slot_Menu_changed(2);
    EXPECT_EQ(Badges(window), QStringList({"-", "2", "-", "1"}));
    RowOfRecord(window.list(), 1)->deleteButton()->emitClicked();
    EXPECT_EQ(Badges(window), QStringList({"-", "1", "-", "1"}));
    for (int tab : {4, 2, -1, 1}) {
        window.Slot_Menu_changed(tab);
        EXPECT_EQ(Badges(window), QStringList({"-", "1", "-", "1"})) << tab;
    }
    // A new window (the next opening) neither counts nor lists it.
    TransferHistoryWidget again(680, 500, nullptr);
    again.Slot_Menu_changed(2);
    EXPECT_EQ(Badges(again), QStringList({"-", "1", "-", "1"}));
    EXPECT_EQ(RowOfRecord(again.list(), 1), nullptr);
}

TEST_F(TransferHistoryWindowTest, BatchDeleteTakesOnlyCheckedLinesOfTheCurrentTab)
{
    Add(1, 1200, 2, 2);
    Add(2, 1201, 2, 2);
    Add(3, 1202, 2, 2);
    Add(4, 1203, 4, 2);
    Add(5, 1204, 3, 0, 0);  // an upload under way: no delete button
    TransferHistoryWidget window(680, 500, nullptr);
    window.Slot_Menu_changed(4);
    // Checked in the uploaded tab, then left for the downloaded tab: the
    // switch unchecks it.
    RowOfRecord(window.list(), 4)->checkButton()->emitClicked();
    EXPECT_TRUE(RowOfRecord(window.list(), 4)->IsChecked());
    window.Slot_Menu_changed(2);
    EXPECT_FALSE(RowOfRecord(window.list(), 4)->IsChecked());
    RowOfRecord(window.list(), 4)->SetChecked(2);  // checked behind the tab

    RowOfRecord(window.list(), 1)->checkButton()->emitClicked();
    RowOfRecord(window.list(), 3)->checkButton()->emitClicked();
    window.deleteButton()->emitClicked();
    TransferDataModel stored;
    const struct
    {
        int recordId;
        int result;
    } rows[] = {{1, 6}, {2, 2}, {3, 6}, {4, 2}};
    for (const auto &row : rows) {
        ASSERT_TRUE(history->GetTransferRecord(row.recordId, &stored));
        EXPECT_EQ(stored.Get_ResultType(), row.result) << row.recordId;
    }
    EXPECT_EQ(Badges(window), QStringList({"-", "1", "1", "1"}));

    // Select all in the uploading tab: the running upload has no delete
    // button and stays.
    window.Slot_Menu_changed(3);
    window.chooseAllButton()->emitClicked();
    EXPECT_EQ(window.chooseAllButton()->state(), 2);
    EXPECT_TRUE(RowOfRecord(window.list(), 5)->IsChecked());
    EXPECT_TRUE(RowOfRecord(window.list(), 4)->IsChecked());  // other tab: untouched
    window.deleteButton()->emitClicked();
    ASSERT_TRUE(history->GetTransferRecord(5, &stored));
    EXPECT_EQ(stored.Get_ResultType(), 0);
    // Batch start changes nothing.
    window.startButton()->emitClicked();
    EXPECT_FALSE(RowOfRecord(window.list(), 5)->isHidden());
    window.chooseAllButton()->emitClicked();
    EXPECT_EQ(window.chooseAllButton()->state(), 1);
    EXPECT_FALSE(RowOfRecord(window.list(), 5)->IsChecked());
}

TEST_F(TransferHistoryWindowTest, TabsSwitchOnClickAndTheChosenOneIgnoresClicks)
{
    Add(1, 1300, 2, 2);
    TransferHistoryWidget window(680, 500, nullptr);
    window.Slot_Menu_changed(1);
    EXPECT_TRUE(window.tab(1)->IsSelected());
    QSignalSpy clicks(window.tab(1), &TransferHistory_LeftRowItem::Iclicked);
    QSignalSpy other(window.tab(2), &TransferHistory_LeftRowItem::Iclicked);
    auto click = [](QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5)); };
    click(window.tab(1));
    EXPECT_EQ(clicks.count(), 0);
    click(window.tab(2));
    ASSERT_EQ(other.count(), 1);
    EXPECT_EQ(other.at(0).at(0).toInt(), 2);
    EXPECT_EQ(window.CurrentTab(), 2);
    EXPECT_TRUE(window.tab(2)->IsSelected());
    EXPECT_FALSE(window.tab(1)->IsSelected());
    EXPECT_FALSE(RowOfRecord(window.list(), 1)->isHidden());
    // -1 keeps the tab and refreshes: a new record gets its line.
    Add(2, 1301, 2, 2);
    window.Slot_Menu_changed(-1);
    EXPECT_EQ(window.CurrentTab(), 2);
    EXPECT_EQ(window.list()->Rows().size(), 2);
    EXPECT_EQ(Badge(window.tab(2)), "2");
    window.closeButton()->emitClicked();
    EXPECT_TRUE(window.isHidden());
}

} // namespace
