/*
 * Keeps the transfer list and its four category counters. A refresh copies the driver's records
 * into m_records, and build_rows then counts them all but creates lines just for keys above
 * m_newestShown. From then on the lines hold the current state: tabs, batch operations and
 * recounts read the type from the lines, not from m_records. m_listMutex guards the record map and
 * m_rowMutex the lines; where both are needed, m_listMutex is taken first.
 */
#include "legacy/windows/TransferHistory_ViewTable.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "legacy/windows/TransferHistory_RowItem.h"
#include "shell/UiDriverManager.h"

#include <QMutexLocker>
#include <QScrollArea>
#include <QVBoxLayout>

TransferHistory_ViewTable::TransferHistory_ViewTable(int rowValue, int other)
    : FatherTableFastReload(nullptr, 3)
    , m_rowValue(rowValue)
    , m_other(other)
{
    // The list sits on the window's white area.
    for (QWidget *layer : {static_cast<QWidget *>(this), inner_widget(), filler_widget()})
        ThisWidgetCommon::SetBackgroundColor(layer, 255, 255, 255, 0);
    if (scroll_area())
        ThisWidgetCommon::SetBackgroundColor(scroll_area()->viewport(), 255, 255, 255, 0);
}

TransferHistory_ViewTable::~TransferHistory_ViewTable()
{
    // Called in this destructor because m_records and m_listMutex are destroyed as soon as its
    // body ends, before the base class destructor runs.
    close_loads();
}

QList<TransferHistory_RowItem *> TransferHistory_ViewTable::Rows() const
{
    QList<TransferHistory_RowItem *> rows;
    for (QWidget *row : row_list()) {
        if (auto *line = qobject_cast<TransferHistory_RowItem *>(row))
            rows << line;
    }
    return rows;
}

void TransferHistory_ViewTable::RefreshRecordMap()
{
    QMap<int, TransferDataModel> records;
    // The driver is queried into a local map before the lock is taken, so m_listMutex is not held
    // during the query.
    MMSCMibSingleton<TransferHistory_DataDriver>::instance()->GetTransferRecords(&records);
    QMutexLocker lock(&m_listMutex);
    if (!m_records.isEmpty())
        m_newestShown = std::max(m_newestShown, m_records.lastKey());
    m_records = records;
}

// Leaves the building to the base class through request_reload, where LoadNewRecords calls
// build_rows directly. The argument is not used.
void TransferHistory_ViewTable::load_data(int)
{
    RefreshRecordMap();
    request_reload();
}

void TransferHistory_ViewTable::LoadNewRecords()
{
    RefreshRecordMap();
    build_rows();
}

void TransferHistory_ViewTable::build_rows()
{
    for (int &count : m_counts)
        count = 0;
    TransferHistory_DataDriver *driver = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    auto *layout = box_layout();
    // Taken out while lines are inserted and added back last, so that its stretch of 32 fills the
    // height below the lines, which have stretch 0.
    layout->removeWidget(filler_widget());
    {
        QMutexLocker lock(&m_listMutex);
        for (auto it = m_records.constBegin(); it != m_records.constEnd(); ++it) {
            const TransferDataModel &record = it.value();
            // A record deleted from this list stays deleted: it is neither
            // counted nor shown again.
            if (record.Get_ResultType() == 6)
                continue;
            const int type = record.Get_TransferType();
            // Counting comes before the test for new keys, so records that already have a line are
            // counted too. Types 1 to 4 map to the indexes 0 to 3, and other types are left out.
            if (type >= 1 && type <= 4)
                ++m_counts[type - 1];
            if (it.key() <= m_newestShown)
                continue;
            auto *row = new TransferHistory_RowItem(m_rowValue, this);
            row->SetData(it.key(), record);
            // Keys arrive in ascending order and each line goes in at the top, so the newest
            // record ends up first: 8 is inserted, then 9 above it.
            layout->insertWidget(0, row, 0, Qt::AlignTop);
            {
                QMutexLocker rows(&m_rowMutex);
                m_rows.append(row);
            }
            row->setVisible(row->TransferType() == m_currentMenu);
            // Just running downloads and uploads follow the driver. Each line receives the reports
            // of all transfers and picks its own by item id.
            if (type == 1 || type == 3) {
                connect(driver, &TransferHistory_DataDriver::signal_DownloadProgressChanged, row,
                        &TransferHistory_RowItem::slot_RowProgressChanged);
                connect(driver, &TransferHistory_DataDriver::signal_File_Finishedloading, row,
                        &TransferHistory_RowItem::slot_RowFinishedloading);
            }
        }
        // The lines built now count as shown, so the next build of the same
        // map adds none of them again.
        if (!m_records.isEmpty())
            m_newestShown = std::max(m_newestShown, m_records.lastKey());
    }
    layout->addWidget(filler_widget(), 32);
    EmitCounts();
}

// Deleted lines have type 5 and match none of the four tabs, so switching tabs does not bring them
// back.
void TransferHistory_ViewTable::SetCurrentMenu(int category)
{
    m_currentMenu = category;
    QMutexLocker rows(&m_rowMutex);
    for (QWidget *widget : qAsConst(m_rows)) {
        if (auto *row = qobject_cast<TransferHistory_RowItem *>(widget))
            row->setVisible(row->TransferType() == category);
    }
}

void TransferHistory_ViewTable::SetAllChecked(int frame)
{
    QMutexLocker rows(&m_rowMutex);
    for (QWidget *widget : qAsConst(m_rows)) {
        auto *row = qobject_cast<TransferHistory_RowItem *>(widget);
        // Lines of the other tabs keep their check marks, and BatchOperation skips them by the
        // same test.
        if (row && row->TransferType() == m_currentMenu)
            row->SetChecked(frame);
    }
}

void TransferHistory_ViewTable::BatchOperation(int operation)
{
    {
        QMutexLocker rows(&m_rowMutex);
        for (QWidget *widget : qAsConst(m_rows)) {
            auto *row = qobject_cast<TransferHistory_RowItem *>(widget);
            if (row && row->TransferType() == m_currentMenu)
                row->ApplyBatchOperation(operation);
        }
    }
    // Runs after the block has released m_rowMutex, because RecountRecords locks it again. One
    // recount covers all lines deleted in the batch.
    RecountRecords();
}

// Counts the lines rather than m_records: a deletion changes the line's copy to type 5 at once,
// while the map keeps the old record until the next refresh.
void TransferHistory_ViewTable::RecountRecords()
{
    for (int &count : m_counts)
        count = 0;
    {
        QMutexLocker rows(&m_rowMutex);
        for (QWidget *widget : qAsConst(m_rows)) {
            auto *row = qobject_cast<TransferHistory_RowItem *>(widget);
            const int type = row ? row->TransferType() : 0;
            if (type >= 1 && type <= 4)
                ++m_counts[type - 1];
        }
    }
    EmitCounts();
}

// Takes differences, not totals. A finished download passes (-1, 1, 0, 0), turning counters of 3,
// 5, 0, 2 into 2, 6, 0, 2.
void TransferHistory_ViewTable::AdjustCounts(int downloading, int downloaded, int uploading, int uploaded)
{
    m_counts[0] += downloading;
    m_counts[1] += downloaded;
    m_counts[2] += uploading;
    m_counts[3] += uploaded;
    EmitCounts();
}

// Looks at the lines of all categories, not just the open tab, and stops at the first active one.
// The result is passed on after the lock is released.
bool TransferHistory_ViewTable::ReportActiveTransfers()
{
    bool active = false;
    {
        QMutexLocker rows(&m_rowMutex);
        for (QWidget *widget : qAsConst(m_rows)) {
            auto *row = qobject_cast<TransferHistory_RowItem *>(widget);
            if (row && row->IsActive()) {
                active = true;
                break;
            }
        }
    }
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_transfer_history_btn_status_switch(active);
    return active;
}

void TransferHistory_ViewTable::EmitCounts()
{
    emit signal_send_record_count(m_counts[0], m_counts[1], m_counts[2], m_counts[3]);
}
