#pragma once

#include "library/cards/VRSceneListViewBase_ViewTable.h"

#include <QList>

class PageMatCenterListView_RowItem;

// The view of the ordinary material grid: one page of the material centre's
// list (the server decides how many, pages counted by 10) as material cards.
class PageMatCenterListView_ViewTable : public VRSceneListViewBase_ViewTable
{
    Q_OBJECT

public:
    explicit PageMatCenterListView_ViewTable(QWidget *owner);
    ~PageMatCenterListView_ViewTable() override;

    // The cards of the current page, in order.
    QList<PageMatCenterListView_RowItem *> Cards() const;

signals:
    void signals_SelectBarNeedChanged(int page, int pageCount);
    void signal_send_data(QString json);

public slots:
    void Slot_SelectPageChanged(int type, int page);
    // The collect state of the card of that id (the first that takes it).
    void Slot_change_item_to_loaded_state(int id, bool collected);

protected:
    void LoadPageData() override;
    void BuildRows() override;
    QWidget *MakeCard(int position, const ListItemDataModel &item) override;
    void FirstItemShown(const ListItemDataModel &item) override;
    // The page request of this grid; it runs released from the view and
    // must not touch it.
    virtual PageFetch Fetcher() const;
    virtual PageMatCenterListView_RowItem *NewCard();
};

// The view of the brand grid: the brand list, pages counted by 12.
class PageMatCenterListViewForBrand_ViewTable : public PageMatCenterListView_ViewTable
{
    Q_OBJECT

public:
    explicit PageMatCenterListViewForBrand_ViewTable(QWidget *owner);
    ~PageMatCenterListViewForBrand_ViewTable() override;

protected:
    PageFetch Fetcher() const override;
    PageMatCenterListView_RowItem *NewCard() override;
};
