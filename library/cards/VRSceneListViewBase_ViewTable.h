#pragma once

#include "data/records/ListItemDataModel.h"
#include "widgets/lists/Father_Table_Flow_FastReload.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>

#include <atomic>
#include <functional>
#include <iterator>

// The base of the paged card grids: one page of cards at a time. A load
// (start_load, on a worker thread) shows the UI hub's loading mask, fetches
// the current page with LoadPageData, hides the mask and asks the GUI thread
// to build; BuildRows then makes one card per item. The owner hears the page
// count (signals_SelectBarNeedChanged, from the worker, so its slot runs
// queued) and whether the page is empty (signals_no_result).
//
// A derived view fetches through LoadPageOffTable: the driver call runs
// released from the table into a map of its own (the view may be deleted
// meanwhile, see ListLoadGate), and the page replaces the item map under the
// page mutex only afterwards, so the map is never read while it is replaced.
// Clicks and reloads overlap on a slow server: only the newest request's page
// and page count are applied (ListTableCore::apply_if_newest).
// Concrete views call close_loads() first in their destructor.
//
// The base's own page load and row building (which every running view
// replaces) show the signed-in user's albums as VRSceneListViewBase_RowItem
// cards, with a new-album card first on page 1.
//
// A view's page of cards is built by BuildCardPage: the view names its card
// (MakeCard), which items get one (ShowsItem), how its page is laid out
// (m_cardPage) and what a card connects besides the owner's slots
// (ConnectCard); the build itself lives here once.
class VRSceneListViewBase_ViewTable : public Father_Table_Flow_FastReload
{
    Q_OBJECT

public:
    // The driver's page operation: fills rows (keys from 1) and *pageCount for
    // the page; true when the reply was a success. Must not touch the view.
    using PageFetch = std::function<bool(QMap<int, ListItemDataModel> &rows, int *pageCount, int page)>;

    // The int is not read. Does not start a load; the owner does.
    explicit VRSceneListViewBase_ViewTable(QWidget *owner, int unused = 0);
    ~VRSceneListViewBase_ViewTable() override;

    // Page 1, then a load.
    void ReloadFromFirstPage();
    int CurrentPage() const { return m_currentPage; }
    // A copy of the current page's items.
    QMap<int, ListItemDataModel> PageItems();
    QWidget *Owner() const { return m_owner; }
    // The list's parameters: store one when it differs ("keywords" the text,
    // "tag" the decimal text), clearing the map first; true when it changed.
    bool SetKeywords(QString keywords);
    bool SetTag(int tag);
    QMap<QString, QString> Params() const { return m_params; }

    void load_data(int arg) override;
    void build_rows() override;

signals:
    void signals_no_result(bool empty);
    void signals_SelectBarNeedChanged(int page, int pageCount);

public slots:
    // Paging is by the page bar only.
    void slot_collide_bottom();
    // The page bar's currentPageChanged: that page, then a load.
    void Slot_SelectPageChanged(int type, int page);

protected:
    // Worker thread: the mask, LoadPageData, the mask again, the build request
    // (unless LoadPageData handed its rows over already).
    void LoadPageInThread(int arg);
    // Worker thread, for LoadPageData, while it holds the load's gate: the
    // rows of the server's answer go to the GUI thread now (the mask goes and
    // the build is asked for, once a load), while the load goes on for what
    // the store and the disk add to the cards (a second answer of its own).
    void HandRowsOver();
    // GUI thread. The base's own builds the album cards: the new-album card
    // (key 0, "新建相册") on page 1, then one card per album; their clicks
    // and deletes go by name to the owner's slot_my_item_clicked(int,QString)
    // and slot_album_delete(int). signals_no_result(true) when no album is
    // listed; a page without any item only gets the filler.
    virtual void BuildRows();
    // GUI thread, for BuildRows: one card of the item at the position; its
    // signals signal_this_clicked(int,QString) and signal_album_delete(int)
    // go to the owner. The base's own makes a VRSceneListViewBase_RowItem.
    virtual QWidget *MakeCard(int position, const ListItemDataModel &item);
    // Worker thread: fetch the current page, normally through LoadPageOffTable.
    // The base's own fetches one page of the signed-in user's albums.
    virtual void LoadPageData();

    // Connects the signal of a row to the owner's slot of the same signature
    // by name, when the owner has that slot.
    void ConnectRowToOwner(QObject *row, const char *signal, const char *ownerSlot);

    // How BuildCardPage lays out a view's page.
    struct CardPage {
        // One card a turn of the event loop (build_in_slices), not all at once.
        bool inSlices = false;
        // The first items only, this many at most; 0: every item.
        int maxCards = 0;
        // The filler also closes a page of cards, not only an empty page.
        bool fillerAfterCards = false;
        // signals_no_result(false) once the cards are made, not before them.
        bool noResultAfterCards = false;
        // A card signal and the owner's slot of the same signature it goes
        // to by name (SIGNAL() and SLOT() forms).
        using OwnerLink = QPair<const char *, const char *>;
        // The links of every card, in this order.
        QList<OwnerLink> toOwner{
            {SIGNAL(signal_this_clicked(int,QString)), SLOT(slot_my_item_clicked(int,QString))}};
    };
    CardPage m_cardPage;

    // GUI thread: the standard page of cards. clear_rows; the page (TakePage)
    // less the items ShowsItem refuses; an empty one gives
    // signals_no_result(true), the filler and CardsBuilt. Otherwise
    // FirstItemShown with the first item, then one card per item in key order
    // (AddCard), signals_no_result(false) before or after the cards, the
    // filler after them when the layout asks for it, and CardsBuilt.
    void BuildCardPage();
    // The card of the item through MakeCard, appended to the rows under the
    // row mutex, its signals connected to the owner (m_cardPage.toOwner),
    // then ConnectCard.
    QWidget *AddCard(int key, const ListItemDataModel &item);
    // GUI thread, for BuildCardPage: a copy of the page to build (the items).
    virtual QMap<int, ListItemDataModel> TakePage();
    // Whether the item of the page gets a card; every item here.
    virtual bool ShowsItem(int key, const ListItemDataModel &item) const;
    // What a card connects besides the owner's slots; nothing here.
    virtual void ConnectCard(QWidget *card);
    // The first item of a page of cards, before its card is made; nothing here.
    virtual void FirstItemShown(const ListItemDataModel &item);
    // The build of the page has ended (also an empty one, and in slices only
    // after the last card); nothing here.
    virtual void CardsBuilt();

    // The cards of the page of the given type, in row order (GUI thread).
    template <class Card>
    QList<Card *> CardsOf() const
    {
        QList<Card *> cards;
        for (QWidget *row : row_list())
            if (auto *card = qobject_cast<Card *>(row))
                cards << card;
        return cards;
    }

    // Worker thread, for LoadPageData: the page count is 1 before the request;
    // the page replaces the items only when the fetch succeeded (applyMore
    // then runs too, under the page mutex, for what a view keeps beside the
    // items); the owner is told (page, page count). All of it only when this
    // load serves the newest request. False when the view went meanwhile or
    // the answer was dropped: return at once without touching the view.
    bool LoadPageOffTable(const PageFetch &fetch, const std::function<void()> &applyMore = {});

    QWidget *m_owner = nullptr;
    QMap<int, ListItemDataModel> m_items;
    QMutex m_pageMutex;
    // Written on the GUI thread, read by the load at its start.
    std::atomic<int> m_currentPage{1};
    QMap<QString, QString> m_params;
};
