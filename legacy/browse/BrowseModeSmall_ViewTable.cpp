#include "legacy/browse/BrowseModeSmall_ViewTable.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/browse/BrowseModeSmall_RowItem.h"
#include "legacy/collections/ListPageDriver.h"
#include "shell/UiDriverManager.h"
#include "widgets/lists/FlowLayout.h"
#include "widgets/lists/ListLoadGate.h"

#include <QFileInfo>

BrowseModeSmall_ViewTable::BrowseModeSmall_ViewTable(QWidget *receiver, int pageType)
    : Father_Table_Flow(receiver, 2)
    , m_receiver(receiver)
    , m_pageType(pageType)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    ThisWidgetCommon::SetBackgroundColor(m_inner, 255, 255, 255, 0);
    ThisWidgetCommon::SetBackgroundColor(m_filler, 255, 255, 255, 0);
    connect(this, &Father_Table_Flow::signal_collide_bottom, this, &BrowseModeSmall_ViewTable::slot_collide_bottom);
}

BrowseModeSmall_ViewTable::~BrowseModeSmall_ViewTable()
{
    close_loads();
}

QMap<int, ShowItemDataModel> BrowseModeSmall_ViewTable::Items()
{
    QMutexLocker lock(&m_itemsMutex);
    return m_items;
}

int BrowseModeSmall_ViewTable::ShownLimit()
{
    QMutexLocker lock(&m_itemsMutex);
    return m_pageSize;
}

void BrowseModeSmall_ViewTable::load_data(int arg)
{
    const std::shared_ptr<ListLoadGate> gate = load_gate();
    QMap<int, ShowItemDataModel> page;
    int first = 0;
    int current = 0;
    int count = 0;
    int found = 0;
    const int pageType = m_pageType;
    if (!gate->RunReleased([&] {
            UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
            if (arg == 1) {
                if (ListPageDriver *driver = hub->GetPageDriver(pageType))
                    found = driver->LoadPageCount();
            }
            hub->GetPageItems(pageType, page, &first);
            MarkFilesOnDisk(page);
            current = hub->GetPageCurrent(pageType);
            count = hub->GetPageCount(pageType);
        }))
        return;
    // An older request finishing late must not replace what a newer one
    // shows, nor hand its count to the newer one's asker.
    const quint64 generation = load_generation();
    const bool applied = apply_if_newest([&] {
        bool empty = false;
        {
            QMutexLocker lock(&m_itemsMutex);
            m_pageSize = 20;
            m_items = page;
            m_firstKey = first;
            empty = m_items.isEmpty();
        }
        emit signals_SelectBarNeedChanged(current, count);
        emit signals_no_result(empty);
        if (arg == 1)
            emit signals_counted(generation, found);
    });
    if (applied)
        set_ready();
}

void BrowseModeSmall_ViewTable::MarkFilesOnDisk(QMap<int, ShowItemDataModel> &items)
{
    // A server list says nothing of this disk: a model whose SketchUp file
    // lies where its download puts it is shown downloaded, so a reloaded page
    // (another filter, another page) does not offer that file's download again.
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    for (ShowItemDataModel &item : items) {
        if (item.Get_SkpLoaded() != 0 || item.Get_SkpFile().isEmpty())
            continue;
        const QString path = hub->GetModelDownloadPathFromUrl(item.Get_SkpFile());
        const QFileInfo file(path);
        if (!path.isEmpty() && file.isFile() && !file.isSymLink())
            item.Set_SkpLoaded(1);
    }
}

void BrowseModeSmall_ViewTable::CreateRowsFrom(QMap<int, ShowItemDataModel>::const_iterator it, bool picturesRequested)
{
    const int total = m_items.size();
    for (; it != m_items.constEnd(); ++it) {
        CreateRow(it.key(), it.value(), picturesRequested);
        const int made = row_list().size();
        if (made >= m_pageSize || made >= total)
            break;
    }
    m_pageSize = m_pageSize < total ? m_pageSize + 20 : total;
}

void BrowseModeSmall_ViewTable::build_rows()
{
    clear_rows();
    QMutexLocker lock(&m_itemsMutex);
    if (m_items.isEmpty()) {
        flow_layout()->addWidget(m_filler);
        return;
    }
    // Each card fetches its own picture through the picture cache (the first
    // batch at the front of the queue).
    CreateRowsFrom(m_items.constBegin(), true);
}

void BrowseModeSmall_ViewTable::slot_collide_bottom()
{
    AppendRows();
}

void BrowseModeSmall_ViewTable::AppendRows()
{
    QMutexLocker lock(&m_itemsMutex);
    const int made = row_list().size();
    const auto it = qAsConst(m_items).lowerBound(made + m_firstKey);
    if (it == m_items.constEnd() || made >= m_items.size())
        return;
    CreateRowsFrom(it, false);
}

void BrowseModeSmall_ViewTable::CreateRow(int key, const ShowItemDataModel &item, bool picturesRequested)
{
    AddCard(new BrowseModeSmall_RowItem(this, m_pageType, picturesRequested), key, item);
}

void BrowseModeSmall_ViewTable::AddCard(BrowseModeSmall_RowItem *card, int key, const ShowItemDataModel &item)
{
    card->SetItemData(key, item);
    add_row(card);
    if (m_receiver && m_receiver->metaObject()->indexOfSlot("slot_item_clicked(int,QString)") >= 0)
        connect(card, SIGNAL(signal_this_clicked(int,QString)), m_receiver, SLOT(slot_item_clicked(int,QString)));
}

void BrowseModeSmall_ViewTable::OnItemDownloadFinished(int id, bool ok)
{
    QMutexLocker lock(&m_rowMutex);
    for (QWidget *row : m_rows) {
        auto *card = qobject_cast<BrowseModeSmall_RowItem *>(row);
        if (card && card->OnDownloadFinished(id, ok))
            return;
    }
}
