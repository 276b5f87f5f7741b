#pragma once

#include "data/records/TransferDataModel.h"
#include "widgets/lists/FatherTableFastReload.h"

#include <QMap>
#include <QMutex>

class TransferHistory_RowItem;

// The transfer list of the transfer-history window: one line per record of
// the transfer driver, one category at a time (1 downloading, 2 downloaded,
// 3 uploading, 4 uploaded). A refresh adds lines only for records newer than
// the newest already shown; existing lines follow their transfers
// themselves. The four counters of the categories are sent with every build
// and change.
class TransferHistory_ViewTable : public FatherTableFastReload
{
    Q_OBJECT

public:
    // rowValue is handed to every line; other is kept and not read.
    TransferHistory_ViewTable(int rowValue, int other);
    ~TransferHistory_ViewTable() override;

    // Refreshes the records and builds at once (GUI thread).
    void LoadNewRecords();
    void SetCurrentMenu(int category);
    int CurrentMenu() const { return m_currentMenu; }
    // Frame 1 unchecks, 2 checks every line of the current category.
    void SetAllChecked(int frame);
    // 1 start, 2 delete, on the checked lines of the current category.
    void BatchOperation(int operation);
    void RecountRecords();
    void AdjustCounts(int downloading, int downloaded, int uploading, int uploaded);
    bool ReportActiveTransfers();

    // The counters as last sent: downloading, downloaded, uploading, uploaded.
    QList<int> Counts() const { return {m_counts[0], m_counts[1], m_counts[2], m_counts[3]}; }
    QList<TransferHistory_RowItem *> Rows() const;

    void load_data(int arg) override;
    void build_rows() override;

signals:
    void signal_send_record_count(int, int, int, int);

private:
    void RefreshRecordMap();
    void EmitCounts();

    QMap<int, TransferDataModel> m_records;
    int m_newestShown = 0;
    QMutex m_listMutex;
    int m_currentMenu = 1;
    int m_counts[4] = {0, 0, 0, 0};
    int m_rowValue = 0;
    int m_other = 0;
};
