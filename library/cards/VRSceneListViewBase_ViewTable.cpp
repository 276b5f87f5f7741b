#include "library/cards/VRSceneListViewBase_ViewTable.h"

#include "data/session/Cache_DataDriver.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "library/cards/VRSceneListViewBase_RowItem.h"
#include "shell/UiDriverManager.h"
#include "widgets/lists/FlowLayout.h"
#include "widgets/lists/ListLoadGate.h"

VRSceneListViewBase_ViewTable::VRSceneListViewBase_ViewTable(QWidget *owner, int)
    : Father_Table_Flow_FastReload(owner, 3)
    , m_owner(owner)
{
}

VRSceneListViewBase_ViewTable::~VRSceneListViewBase_ViewTable()
{
    close_loads();
}

bool VRSceneListViewBase_ViewTable::SetKeywords(QString keywords)
{
    if (m_params.contains("keywords") && m_params.value("keywords") == keywords)
        return false;
    m_params.clear();
    m_params.insert("keywords", keywords);
    return true;
}

bool VRSceneListViewBase_ViewTable::SetTag(int tag)
{
    const QString text = QString::number(tag);
    if (m_params.value("tag") == text)
        return false;
    m_params.clear();
    m_params.insert("tag", text);
    return true;
}

void VRSceneListViewBase_ViewTable::ReloadFromFirstPage()
{
    m_currentPage = 1;
    start_load(0);
}

void VRSceneListViewBase_ViewTable::Slot_SelectPageChanged(int, int page)
{
    m_currentPage = page;
    start_load(0);
}

void VRSceneListViewBase_ViewTable::slot_collide_bottom()
{
}

QMap<int, ListItemDataModel> VRSceneListViewBase_ViewTable::PageItems()
{
    QMutexLocker lock(&m_pageMutex);
    return m_items;
}

void VRSceneListViewBase_ViewTable::load_data(int arg)
{
    LoadPageInThread(arg);
}

void VRSceneListViewBase_ViewTable::build_rows()
{
    BuildRows();
}

namespace {

// Whether the load of this thread has handed its rows over (HandRowsOver).
thread_local bool t_rowsHandedOver = false;

} // namespace

void VRSceneListViewBase_ViewTable::LoadPageInThread(int)
{
    // Held by the load from here; LoadPageData may release it for its request.
    const std::shared_ptr<ListLoadGate> gate = load_gate();
    t_rowsHandedOver = false;
    UiDriverManager::ApiStartLoading();
    LoadPageData();
    if (t_rowsHandedOver)
        return;
    // Every start is matched by a close, also when the view went meanwhile.
    UiDriverManager::ApiCloseLoading();
    if (gate->IsOpen())
        request_reload();
}

void VRSceneListViewBase_ViewTable::HandRowsOver()
{
    if (t_rowsHandedOver)
        return;
    t_rowsHandedOver = true;
    UiDriverManager::ApiCloseLoading();
    if (load_gate()->IsOpen())
        request_reload();
}

bool VRSceneListViewBase_ViewTable::LoadPageOffTable(const PageFetch &fetch, const std::function<void()> &applyMore)
{
    const std::shared_ptr<ListLoadGate> gate = load_gate();
    const int page = m_currentPage;
    QMap<int, ListItemDataModel> rows;
    int pageCount = 1;
    bool fetched = false;
    if (!gate->RunReleased([&] { fetched = fetch(rows, &pageCount, page); }))
        return false;
    // The items, what the view keeps beside them and the page bar go
    // together, and only for the newest request: an older page finishing
    // late must not replace a newer one under the newer bar.
    return apply_if_newest([&] {
        if (fetched) {
            QMutexLocker lock(&m_pageMutex);
            m_items = rows;
            if (applyMore)
                applyMore();
        }
        emit signals_SelectBarNeedChanged(page, pageCount);
    });
}

void VRSceneListViewBase_ViewTable::LoadPageData()
{
    LoadPageOffTable([](QMap<int, ListItemDataModel> &rows, int *pageCount, int page) {
        Voq_UserCollections_DataDriver *albums = MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance();
        const int tag = MMSCMibSingleton<Cache_DataDriver>::instance()->GetAlbumTagFilter();
        if (!albums->ApiGetMyAlbumList(0, *pageCount, page, -1, tag))
            return false;
        albums->GetMyAlbumItems(&rows);
        return true;
    });
}

void VRSceneListViewBase_ViewTable::ConnectRowToOwner(QObject *row, const char *signal, const char *ownerSlot)
{
    // The owner's slot is named in the SLOT() form ("1name(args)").
    if (!m_owner || m_owner->metaObject()->indexOfSlot(QMetaObject::normalizedSignature(ownerSlot + 1)) < 0)
        return;
    connect(row, signal, m_owner, ownerSlot);
}

QWidget *VRSceneListViewBase_ViewTable::MakeCard(int, const ListItemDataModel &item)
{
    auto *card = new VRSceneListViewBase_RowItem(this);
    flow_layout()->addWidget(card);
    card->SetItemData(item);
    return card;
}

void VRSceneListViewBase_ViewTable::BuildRows()
{
    clear_rows();
    bool onlyTheNewAlbum = false;
    {
        QMutexLocker lock(&m_pageMutex);
        // The new-album card belongs to page 1 only (a failed load of another
        // page keeps the items it had).
        if (m_currentPage == 1) {
            ListItemDataModel create;
            create.Set_Id(0);
            create.Set_Name(QStringLiteral("新建相册"));
            m_items.insert(0, create);
        } else {
            m_items.remove(0);
        }
        if (m_items.isEmpty()) {
            flow_layout()->addWidget(m_filler);
            return;
        }
        for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it) {
            QWidget *card = AddCard(it.key(), it.value());
            ConnectRowToOwner(card, SIGNAL(signal_album_delete(int)), SLOT(slot_album_delete(int)));
        }
        onlyTheNewAlbum = m_items.size() <= 1;
    }
    // Outside the page lock: the owner's slot may read the items.
    emit signals_no_result(onlyTheNewAlbum);
}

QWidget *VRSceneListViewBase_ViewTable::AddCard(int key, const ListItemDataModel &item)
{
    QWidget *card = MakeCard(key, item);
    {
        QMutexLocker rowLock(&m_rowMutex);
        m_rows.append(card);
    }
    for (const auto &signalAndSlot : qAsConst(m_cardPage.toOwner))
        ConnectRowToOwner(card, signalAndSlot.first, signalAndSlot.second);
    ConnectCard(card);
    return card;
}

QMap<int, ListItemDataModel> VRSceneListViewBase_ViewTable::TakePage()
{
    return PageItems();
}

bool VRSceneListViewBase_ViewTable::ShowsItem(int, const ListItemDataModel &) const
{
    return true;
}

void VRSceneListViewBase_ViewTable::ConnectCard(QWidget *)
{
}

void VRSceneListViewBase_ViewTable::FirstItemShown(const ListItemDataModel &)
{
}

void VRSceneListViewBase_ViewTable::CardsBuilt()
{
}

void VRSceneListViewBase_ViewTable::BuildCardPage()
{
    clear_rows();
    QMap<int, ListItemDataModel> items = TakePage();
    for (auto it = items.begin(); it != items.end();)
        it = ShowsItem(it.key(), it.value()) ? std::next(it) : items.erase(it);
    if (items.isEmpty()) {
        emit signals_no_result(true);
        flow_layout()->addWidget(m_filler);
        CardsBuilt();
        return;
    }
    const CardPage layout = m_cardPage;
    QList<int> keys = items.keys();
    if (layout.maxCards > 0 && keys.size() > layout.maxCards)
        keys = keys.mid(0, layout.maxCards);
    const auto finish = [this, layout] {
        if (layout.fillerAfterCards)
            flow_layout()->addWidget(m_filler);
        if (layout.noResultAfterCards)
            emit signals_no_result(false);
        CardsBuilt();
    };
    if (!layout.noResultAfterCards)
        emit signals_no_result(false);
    FirstItemShown(items.constBegin().value());
    if (layout.inSlices) {
        // A card at a time, in turns: the window is never held for the page.
        build_in_slices(
            keys.size(), [this, keys, items](int i) { AddCard(keys.at(i), items.value(keys.at(i))); }, finish);
        return;
    }
    for (int key : qAsConst(keys))
        AddCard(key, items.value(key));
    finish();
}
