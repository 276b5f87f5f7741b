#include "usercenter/scenes/SceneTransferHistory_ViewTable.h"

#include "data/session/Cache_DataDriver.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "usercenter/scenes/SceneTransferHistory_RowItem.h"
#include "widgets/lists/FlowLayout.h"
#include "widgets/lists/ListLoadGate.h"

SceneTransferHistory_ViewTable::SceneTransferHistory_ViewTable(QObject *owner, int cardKind, int spare)
    : Father_Table_Flow_FastReload(nullptr, 3)
    , m_owner(owner)
    , m_spare(spare)
    , m_cardKind(cardKind)
{
}

SceneTransferHistory_ViewTable::~SceneTransferHistory_ViewTable()
{
    close_loads();
}

QMap<int, TransferDataModel> SceneTransferHistory_ViewTable::Records()
{
    QMutexLocker lock(&m_dataMutex);
    return m_records;
}

QList<SceneTransferHistory_RowItem *> SceneTransferHistory_ViewTable::Cards() const
{
    QList<SceneTransferHistory_RowItem *> cards;
    for (QWidget *row : row_list()) {
        if (auto *card = qobject_cast<SceneTransferHistory_RowItem *>(row))
            cards << card;
    }
    return cards;
}

int SceneTransferHistory_ViewTable::Query(int page)
{
    int pageCount = 1;
    QMap<int, TransferDataModel> records;
    MMSCMibSingleton<Cache_DataDriver>::instance()->QueryDownloadingScenes(&records, &pageCount, page, PageSize);
    apply_if_newest([&] {
        QMutexLocker lock(&m_dataMutex);
        if (!m_records.isEmpty())
            m_firstKey = m_records.firstKey();
        m_records = records;
    });
    return pageCount;
}

void SceneTransferHistory_ViewTable::Reload()
{
    // The page is read by a load's worker: the window never waits for the store.
    start_load(0);
}

void SceneTransferHistory_ViewTable::load_data(int)
{
    const std::shared_ptr<ListLoadGate> gate = load_gate();
    const int page = m_currentPage;
    const int pageCount = Query(page);
    if (!gate->IsOpen() || !is_newest_load())
        return;
    emit signals_SelectBarNeedChanged(page, pageCount);
    request_reload();
}

void SceneTransferHistory_ViewTable::Slot_SelectPageChanged(int, int page)
{
    m_currentPage = page;
    start_load(0);
}

void SceneTransferHistory_ViewTable::build_rows()
{
    clear_rows();
    QMutexLocker lock(&m_dataMutex);
    TransferHistory_DataDriver *driver = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    for (auto it = m_records.constBegin(); it != m_records.constEnd(); ++it) {
        auto *card = new SceneTransferHistory_RowItem(m_cardKind, this);
        flow_layout()->addWidget(card);
        card->SetData(it.key(), it.value());
        {
            QMutexLocker rowLock(&m_rowMutex);
            m_rows.append(card);
        }
        const int type = it.value().Get_TransferType();
        if (type == 1 || type == 3) {
            card->ConnectDriver();
            connect(m_owner, SIGNAL(signal_PauseAllDownloading()), card, SLOT(slot_row_pause_for_logout()));
        }
        connect(card, &SceneTransferHistory_RowItem::Signal_DeleteMe, this,
                &SceneTransferHistory_ViewTable::Slot_ItemDeleted);
    }
    flow_layout()->addWidget(m_filler);
    connect(driver, &TransferHistory_DataDriver::signal_File_Finishedloading, this,
            &SceneTransferHistory_ViewTable::CountEnded, Qt::UniqueConnection);
}

void SceneTransferHistory_ViewTable::CountEnded(int id, bool ok)
{
    if (!ok)
        return;
    bool shown = false;
    for (SceneTransferHistory_RowItem *card : Cards())
        shown = shown || card->SceneId() == id;
    if (!shown)
        return;
    if (m_downloading > 0)
        --m_downloading;
    ++m_downloaded;
    emit signal_send_record_count(m_downloading, m_downloaded, m_uploading, m_uploaded);
}

void SceneTransferHistory_ViewTable::Slot_ItemDeleted(qint64 cardAddress)
{
    if (cardAddress <= 0)
        return;
    QWidget *gone = nullptr;
    {
        QMutexLocker lock(&m_rowMutex);
        for (QWidget *row : qAsConst(m_rows)) {
            if (qint64(reinterpret_cast<quintptr>(row)) == cardAddress) {
                gone = row;
                break;
            }
        }
        if (gone)
            m_rows.removeAll(gone);
    }
    if (!gone)
        return;
    {
        QMutexLocker lock(&m_dataMutex);
        flow_layout()->removeWidget(gone);
    }
    gone->deleteLater();
}
