#pragma once

#include "data/records/TransferDataModel.h"
#include "widgets/lists/Father_Table_Flow_FastReload.h"

#include <QMap>
#include <QMutex>

#include <atomic>

class SceneTransferHistory_RowItem;

// The cards of the user's unfinished scene downloads, eight a page in record
// order. A reload of the page shown and a page change each load on a worker
// thread (the store is read there).
class SceneTransferHistory_ViewTable : public Father_Table_Flow_FastReload
{
    Q_OBJECT

public:
    enum { PageSize = 8 };

    // owner: the list widget, whose signal_PauseAllDownloading() reaches the cards.
    SceneTransferHistory_ViewTable(QObject *owner, int cardKind, int spare);
    ~SceneTransferHistory_ViewTable() override;

    // The page shown again (not page 1).
    void Reload();
    void load_data(int arg) override;
    void build_rows() override;

    int CurrentPage() const { return m_currentPage; }
    QMap<int, TransferDataModel> Records();
    QList<SceneTransferHistory_RowItem *> Cards() const;
    // downloading, downloaded, uploading, uploaded
    QList<int> Counters() const { return {m_downloading, m_downloaded, m_uploading, m_uploaded}; }

signals:
    void signals_SelectBarNeedChanged(int page, int pageCount);
    void signal_send_record_count(int downloading, int downloaded, int uploading, int uploaded);

public slots:
    void Slot_SelectPageChanged(int type, int page);
    void Slot_ItemDeleted(qint64 card);

private slots:
    // An ended transfer moves one count from running to finished.
    void CountEnded(int id, bool ok);

private:
    // The query of the current page into the records, under the data mutex;
    // the page count.
    int Query(int page);

    QObject *m_owner = nullptr;
    int m_spare = 0;
    int m_cardKind = 1;
    QMap<int, TransferDataModel> m_records;
    QMutex m_dataMutex;
    int m_firstKey = 0;
    int m_spare2 = 0;
    int m_shownTransferType = 1;
    std::atomic<int> m_currentPage{1};
    int m_downloading = 0;
    int m_downloaded = 0;
    int m_uploading = 0;
    int m_uploaded = 0;
};
