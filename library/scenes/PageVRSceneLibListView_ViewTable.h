#pragma once

#include "data/records/TransferDataModel.h"
#include "library/cards/VRSceneListViewBase_ViewTable.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <atomic>

#include <functional>
#include <string>

class PageVRSceneLibListView_RowItem;
class SpareRows;

// The view of the VR scene grid: one page of the scene library (ten scenes)
// as PageVRSceneLibListView_RowItem cards, and the user's scene transfers of
// the moment, so a card whose scene is downloading shows its ring.
// The state slots hand download starts and ends, installation ends and
// installed material lists to the cards of the scene.
//
// A load hands the server's page over as soon as it has it: the cards are
// built from it at once. What the store and the disk add follows in a second
// answer of the same load (the stored transfers, after the writes queued
// before them, and the cache's look at the page's pictures): the cards of the
// page then gain their rings; the downloaded state follows the user's
// downloaded scenes whenever they come in (Cache_DataDriver).
class PageVRSceneLibListView_ViewTable : public VRSceneListViewBase_ViewTable
{
    Q_OBJECT

public:
    enum { PageSize = 10 };

    explicit PageVRSceneLibListView_ViewTable(QWidget *owner);
    ~PageVRSceneLibListView_ViewTable() override;

    // A copy of the transfers of the last load (GUI thread, after its build).
    QMap<int, TransferDataModel> Transfers();
    // The cards of the current page, in order.
    QList<PageVRSceneLibListView_RowItem *> Cards() const;

signals:
    void signals_SelectBarNeedChanged(int page, int pageCount);
    void signal_send_data(QString json);

public slots:
    void Slot_SelectPageChanged(int type, int page);
    void Slot_change_item_to_loaded_state(int id, bool ok);
    void Slot_change_ItemDownloadStart(int id);
    void Slot_change_SceneFinishedInstall(int id, bool ok);
    void Slot_change_SceneConfigFinishedInstall(QString path);

protected:
    void LoadPageData() override;
    void BuildRows() override;
    QMap<int, ListItemDataModel> TakePage() override;
    QWidget *MakeCard(int position, const ListItemDataModel &item) override;
    // The download ring of the card's scene when it is being fetched.
    void ConnectCard(QWidget *card) override;
    void FirstItemShown(const ListItemDataModel &item) override;
    // Makes the next page's cards ahead once the window is idle again.
    void CardsBuilt() override;
    // GUI thread, the load's second answer: the stored transfers go to the
    // cards of the page (built or still to come in its build) and the cards
    // take the downloaded state as it is known now. Dropped when a newer
    // load has started since the answer's own.
    // A scene that had a start or an end of its own since the answer's read
    // began (liveBefore, m_liveEvents then) keeps what that told its card.
    void ApplyAdditions(quint64 generation, const QMap<int, TransferDataModel> &transfers, quint64 liveBefore);
    // Every card of the page takes the downloaded state known now.
    void RefreshDownloadedStates();

private:
    // The page's cards made ahead, from shortly after the view is made.
    SpareRows *Spares();
    // A card made hidden in the card area.
    PageVRSceneLibListView_RowItem *NewCard();
    // Deletes the prepared cards no build took.
    void DropPrepared();
    // A download's start or end told to the cards of the scene (GUI thread).
    void NoteLiveEvent(int id);

    // The cards, now and those the running build makes later, until one
    // takes it (returns true).
    void ApplyToCards(const std::function<bool(PageVRSceneLibListView_RowItem *)> &apply);

    // Replaced by each load together with the items, under the page mutex.
    QMap<int, TransferDataModel> m_transfers;
    // The starts and ends told to the cards so far, and each scene's latest
    // (its number in that count): a load's second answer, read on a worker
    // before one of them, is older than what it told.
    std::atomic<quint64> m_liveEvents{0};
    QHash<int, quint64> m_liveEventOf;
    // The items' "pic" lists, read by the load; replaced with the items.
    QMap<int, QString> m_pictures;
    // The picture cache's folder as the GUI thread last took it, for the
    // load's look at the page's pictures; under the page mutex.
    QString m_pictureFolder;
    // The transfers of the page being built (GUI thread).
    QMap<int, TransferDataModel> m_builtTransfers;
    SpareRows *m_spares = nullptr;
    // Spare cards whose pictures the running build asked for, by item key,
    // with the record each asked for, until the build fills them in.
    struct Prepared
    {
        QPointer<PageVRSceneLibListView_RowItem> card;
        std::string record;
    };
    QMap<int, Prepared> m_prepared;
    // Spare cards of the running build, shown together when it ends.
    QList<QPointer<QWidget>> m_unshown;
};
