#include "library/scenes/PageVRSceneLibListView_ViewTable.h"

#include "data/session/Cache_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "library/scenes/PageVRSceneLibListView_RowItem.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/lists/FlowLayout.h"
#include "widgets/lists/ListLoadGate.h"
#include "widgets/lists/SpareRows.h"

#include <QScrollArea>
#include <QTimer>

namespace {

const int kTransferRunning = 0;  // a transfer record's result: running
const int kTransferFailed = 3;   // failed or cut off

} // namespace

PageVRSceneLibListView_ViewTable::PageVRSceneLibListView_ViewTable(QWidget *owner)
    : VRSceneListViewBase_ViewTable(owner)
{
    // The base's page-count signal reaches owners connected to either name.
    connect(this, &VRSceneListViewBase_ViewTable::signals_SelectBarNeedChanged, this,
            &PageVRSceneLibListView_ViewTable::signals_SelectBarNeedChanged);
    // A download's ring, however the download started (a resume at the
    // sign-in comes after the cards were built from the stored records).
    connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::Signal_SceneDownloadRuns, this,
            &PageVRSceneLibListView_ViewTable::Slot_change_ItemDownloadStart);
    // The user's downloaded scenes come from the store after a sign-in, maybe
    // after the cards: they take "打开" then.
    connect(MMSCMibSingleton<Cache_DataDriver>::instance(), &Cache_DataDriver::signal_LoadedScenesApplied, this,
            &PageVRSceneLibListView_ViewTable::RefreshDownloadedStates);
    // The "no result" label goes once the whole page is built.
    m_cardPage.inSlices = true;
    m_cardPage.noResultAfterCards = true;
    // A page's old cards go once the window is idle, not inside the click.
    set_retire_rows_at_idle(true);
    // The card area is see-through by a rule for the area's own widgets: the
    // cards and their parts get no background of their own to style and
    // paint (a rule without a selector reaches every one of them).
    scroll_area()->viewport()->setStyleSheet(QStringLiteral(".QWidget{background-color:transparent;}"));
    m_pictureFolder = PictureCacheFile::Folder();
    // The first page's cards are made ahead too, while its list is on its
    // way (once the owner has placed the view).
    QTimer::singleShot(0, this, [this] { Spares()->Refill(); });
}

PageVRSceneLibListView_ViewTable::~PageVRSceneLibListView_ViewTable()
{
    close_loads();
}

QMap<int, TransferDataModel> PageVRSceneLibListView_ViewTable::Transfers()
{
    QMutexLocker lock(&m_pageMutex);
    return m_transfers;
}

QList<PageVRSceneLibListView_RowItem *> PageVRSceneLibListView_ViewTable::Cards() const
{
    return CardsOf<PageVRSceneLibListView_RowItem>();
}

void PageVRSceneLibListView_ViewTable::Slot_SelectPageChanged(int type, int page)
{
    VRSceneListViewBase_ViewTable::Slot_SelectPageChanged(type, page);
    // The page's cards are wanted now: the missing spares are made while
    // its list is on its way, not after the usual pause.
    Spares()->MakeNow();
}

void PageVRSceneLibListView_ViewTable::LoadPageData()
{
    QMap<int, QString> pictures;
    QStringList firstPictures;
    QString pictureFolder;
    {
        QMutexLocker lock(&m_pageMutex);
        pictureFolder = m_pictureFolder;
    }
    // The server's answer first, and nothing of the store or the disk before
    // it goes to the GUI thread: on a slow disk the store's read waits for
    // the writes queued before it (a sign-in queues many).
    const bool fetched = LoadPageOffTable(
        [&pictures, &firstPictures](QMap<int, ListItemDataModel> &rows, int *pageCount, int page) {
            const bool ok = MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetSceneAllList(rows, pageCount, page,
                                                                                                PageSize);
            // The cards' pictures are read from the rows here: the build asks
            // for every one before the cards are filled in.
            if (ok) {
                for (auto it = rows.constBegin(); it != rows.constEnd(); ++it) {
                    const QString list = VRSceneRowItemBase::PicturesOf(it.value());
                    pictures.insert(it.key(), list);
                    firstPictures.append(list.split(',').value(0));
                }
            }
            return ok;
        },
        [&] {
            m_pictures = pictures;
            // The transfers of an earlier load may have ended since: the
            // page's come with this load's second answer.
            m_transfers.clear();
        });
    if (!fetched)
        return;
    HandRowsOver();

    // The second answer: the user's current scene transfers (rings for the
    // cards), read after the store's writes queued before, and the cache's
    // look at the page's pictures (the missing ones are fetched without a
    // look of their own when their cards ask after it).
    const quint64 generation = load_generation();
    // Taken before the read: a start or an end the cards hear after it is
    // newer than what the read finds.
    const quint64 liveBefore = m_liveEvents.load();
    QMap<int, TransferDataModel> transfers;
    const std::shared_ptr<ListLoadGate> gate = load_gate();
    if (!gate->RunReleased([&] {
            PictureCacheFile::LookAhead(pictureFolder, firstPictures);
            int transferPages = 0;
            MMSCMibSingleton<Cache_DataDriver>::instance()->QueryDownloadingScenes(&transfers, &transferPages, 1, 8);
        }))
        return;
    apply_if_newest([&] {
        {
            QMutexLocker lock(&m_pageMutex);
            m_transfers = transfers;
        }
        gate->PostToTable([generation, transfers, liveBefore](QWidget *table) {
            if (auto *view = qobject_cast<PageVRSceneLibListView_ViewTable *>(table))
                view->ApplyAdditions(generation, transfers, liveBefore);
        });
    });
}

void PageVRSceneLibListView_ViewTable::ApplyAdditions(quint64 generation, const QMap<int, TransferDataModel> &transfers,
                                                      quint64 liveBefore)
{
    if (generation != newest_generation())
        return;
    // A transfer that failed or was cut off is not running: its card offers
    // "下载" again, which resumes it.
    for (const TransferDataModel &transfer : transfers) {
        if (transfer.Get_ResultType() == kTransferFailed)
            continue;
        if (m_liveEventOf.value(transfer.Get_Id(), 0) > liveBefore)
            continue;
        ApplyToCards([transfer](PageVRSceneLibListView_RowItem *card) { return card->ShowTransferIfId(transfer); });
    }
    RefreshDownloadedStates();
}

void PageVRSceneLibListView_ViewTable::RefreshDownloadedStates()
{
    ApplyToCards([](PageVRSceneLibListView_RowItem *card) {
        card->RefreshDownloadedState();
        return false;
    });
}

void PageVRSceneLibListView_ViewTable::BuildRows()
{
    // Every card's picture is asked for first, on spare cards or on cards
    // made now when too few spares are ready: the pictures come and are
    // decoded while the cards are filled in.
    DropPrepared();  // of a build that a newer one cut short
    m_unshown.clear();
    QMap<int, ListItemDataModel> items;
    QMap<int, QString> pictures;
    {
        QMutexLocker lock(&m_pageMutex);
        m_pictureFolder = PictureCacheFile::Folder();
        items = m_items;
        pictures = m_pictures;
    }
    // The page's cards stay on the screen until the new ones come, and are
    // deleted later: their rings let their transfers go now.
    for (PageVRSceneLibListView_RowItem *card : Cards())
        card->LeavePage();
    // No spare is made while the page is built: it takes the GUI thread's
    // turns from the page's own cards (they are made again once it is built).
    Spares()->Hold();
    for (auto it = items.constBegin(); it != items.constEnd() && m_prepared.size() < PageSize; ++it) {
        auto *card = qobject_cast<PageVRSceneLibListView_RowItem *>(Spares()->Take());
        if (!card)
            card = NewCard();
        card->AskPicture(pictures.value(it.key()));
        m_prepared.insert(it.key(), Prepared{card, it.value().GetJson()});
    }
    BuildCardPage();
}

void PageVRSceneLibListView_ViewTable::DropPrepared()
{
    for (const Prepared &left : qAsConst(m_prepared))
        delete left.card.data();
    m_prepared.clear();
}

QMap<int, ListItemDataModel> PageVRSceneLibListView_ViewTable::TakePage()
{
    // The page and the transfers are copied under the page mutex: a load
    // that ends meanwhile replaces them only after the copy.
    QMutexLocker lock(&m_pageMutex);
    m_builtTransfers = m_transfers;
    return m_items;
}

QWidget *PageVRSceneLibListView_ViewTable::MakeCard(int key, const ListItemDataModel &item)
{
    // A spare is hidden until its data is in: its first paint is the whole card.
    const Prepared prepared = m_prepared.take(key);
    PageVRSceneLibListView_RowItem *spare = prepared.card.data();
    if (spare && prepared.record != item.GetJson()) {
        // A newer load changed the record meanwhile: its picture is another.
        delete spare;
        spare = nullptr;
    }
    if (!spare)
        spare = qobject_cast<PageVRSceneLibListView_RowItem *>(Spares()->Take());
    auto *card = spare ? spare : NewCard();
    flow_layout()->addWidget(card);
    card->SetItemData(item);
    // Shown with the rest of the page once it is built: one layout and one
    // paint for the page, and every card's picture asked for before.
    m_unshown.append(card);
    return card;
}

void PageVRSceneLibListView_ViewTable::CardsBuilt()
{
    // The old page's cards go as the new ones come, in one paint.
    hide_retired_rows();
    // The pictures decoded by now go into the cards' first paint.
    for (const QPointer<QWidget> &shown : qAsConst(m_unshown)) {
        if (auto *card = qobject_cast<PageVRSceneLibListView_RowItem *>(shown.data())) {
            card->ShowPictureIfDecoded();
            card->show();
        }
    }
    m_unshown.clear();
    DropPrepared();  // of records the page no longer holds
    // The next page's cards are made from the next turn on, one a turn: the
    // window stays free for the page's pictures and a click between them,
    // and a click soon after the page finds its cards made.
    Spares()->MakeNow();
}

SpareRows *PageVRSceneLibListView_ViewTable::Spares()
{
    if (!m_spares)
        m_spares = new SpareRows(flow_layout()->parentWidget(), PageSize, [this] { return NewCard(); });
    return m_spares;
}

PageVRSceneLibListView_RowItem *PageVRSceneLibListView_ViewTable::NewCard()
{
    // Made where it is shown, hidden: no move into the card area restyles it.
    return new PageVRSceneLibListView_RowItem(this, flow_layout()->parentWidget());
}

void PageVRSceneLibListView_ViewTable::ConnectCard(QWidget *row)
{
    auto *card = qobject_cast<PageVRSceneLibListView_RowItem *>(row);
    if (!card)
        return;
    // A scene download's record id is a number of its own: the transfer
    // of a card is the one of its scene.
    // A transfer that failed or was cut off is not running: its card
    // offers "下载" again, which resumes it.
    for (const TransferDataModel &transfer : qAsConst(m_builtTransfers)) {
        if (transfer.Get_Id() == card->SceneId() && transfer.Get_ResultType() != kTransferFailed) {
            card->ShowDownloadProgress(transfer);
            return;
        }
    }
    // A download that runs now though the page's read found it failed or
    // did not find it (it started or resumed after that read) shows too.
    TransferDataModel running;
    if (MMSCMibSingleton<Cache_DataDriver>::instance()->IsModelFileLoading(card->SceneId())
        && MMSCMibSingleton<TransferHistory_DataDriver>::instance()->GetUnfinishedDownload(card->SceneId(), &running)
        && running.Get_ResultType() == kTransferRunning)
        card->ShowDownloadProgress(running);
}

void PageVRSceneLibListView_ViewTable::FirstItemShown(const ListItemDataModel &item)
{
    emit signal_send_data(QString::fromStdString(item.GetJson()));
}

void PageVRSceneLibListView_ViewTable::NoteLiveEvent(int id)
{
    m_liveEventOf.insert(id, ++m_liveEvents);
}

void PageVRSceneLibListView_ViewTable::Slot_change_ItemDownloadStart(int id)
{
    NoteLiveEvent(id);
    ApplyToCards([id](PageVRSceneLibListView_RowItem *card) { return card->StartDownloadIfId(id); });
}

void PageVRSceneLibListView_ViewTable::Slot_change_item_to_loaded_state(int id, bool ok)
{
    NoteLiveEvent(id);
    ApplyToCards([id, ok](PageVRSceneLibListView_RowItem *card) { return card->SetLoadedIfId(id, ok); });
}

void PageVRSceneLibListView_ViewTable::Slot_change_SceneFinishedInstall(int id, bool ok)
{
    NoteLiveEvent(id);
    ApplyToCards([id, ok](PageVRSceneLibListView_RowItem *card) { return card->FinishInstallIfId(id, ok); });
}

void PageVRSceneLibListView_ViewTable::Slot_change_SceneConfigFinishedInstall(QString path)
{
    // Every card of the scene counts its materials again.
    ApplyToCards([path](PageVRSceneLibListView_RowItem *card) {
        card->OnConfigInstalled(path);
        return false;
    });
}

void PageVRSceneLibListView_ViewTable::ApplyToCards(const std::function<bool(PageVRSceneLibListView_RowItem *)> &apply)
{
    apply_to_rows([apply](QWidget *row) {
        auto *card = qobject_cast<PageVRSceneLibListView_RowItem *>(row);
        return card && apply(card);
    });
}
