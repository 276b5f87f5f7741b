#pragma once

#include "data/records/ShowItemDataModel.h"
#include "widgets/lists/Father_Table_Flow.h"

#include <QMap>
#include <QMutex>

class BrowseModeSmall_RowItem;

// The model card grid of the older catalogue pages: one page of items (keys
// are positions in the page driver's result) built as BrowseModeSmall_RowItem
// cards, 20 on the timer's next tick after a load and 20 more each time the
// list is scrolled onto its end. The collections pages derive their grids
// from it and replace the load and the card step.
class BrowseModeSmall_ViewTable : public Father_Table_Flow
{
    Q_OBJECT

public:
    // receiver gets the cards' download requests (slot_item_clicked(int,QString)).
    BrowseModeSmall_ViewTable(QWidget *receiver, int pageType);
    ~BrowseModeSmall_ViewTable() override;

    // Worker thread: the page of the hub's driver for the page type. With
    // arg 1 the driver first reloads from page 1 (a fresh query) and the
    // count of models found is announced (signals_counted). Only the newest
    // request's answer is applied.
    void load_data(int arg) override;
    // GUI thread: cards up to the shown limit, in key order.
    void build_rows() override;
    // GUI thread: the next cards after a scroll onto the end.
    void AppendRows();
    // Offers a finished download to the cards until one takes it.
    void OnItemDownloadFinished(int id, bool ok);
    void OnItemFinished(int id, bool ok) { OnItemDownloadFinished(id, ok); }

    QMap<int, ShowItemDataModel> Items();
    int FirstKey() const { return m_firstKey; }
    int ShownLimit();
    int PageType() const { return m_pageType; }

signals:
    void signals_no_result(bool empty);
    void signals_SelectBarNeedChanged(int page, int pageCount);
    // After a fresh load: the request's generation and the count of models
    // the driver found (0 without a driver).
    void signals_counted(quint64 generation, int count);

public slots:
    void slot_collide_bottom();

protected:
    // One card of the item, added to the flow layout and the row list.
    virtual void CreateRow(int key, const ShowItemDataModel &item, bool picturesRequested);
    // Fills the card, adds it to the flow layout and the row list, and sends
    // its download requests to the receiver.
    void AddCard(BrowseModeSmall_RowItem *card, int key, const ShowItemDataModel &item);
    // Under the items lock: cards from the entry at it on until the limit;
    // then the new limit.
    void CreateRowsFrom(QMap<int, ShowItemDataModel>::const_iterator it, bool picturesRequested);
    // Marks downloaded the items whose SketchUp file is a regular file where
    // their download goes (any thread).
    static void MarkFilesOnDisk(QMap<int, ShowItemDataModel> &items);

    QWidget *m_receiver = nullptr;
    QMap<int, ShowItemDataModel> m_items;
    QMutex m_itemsMutex;
    // How many cards may exist before the next append.
    int m_pageSize = 20;
    int m_firstKey = 0;
    int m_pageType = 0;
};
