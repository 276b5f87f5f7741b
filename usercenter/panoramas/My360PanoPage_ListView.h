#pragma once

#include "library/cards/VRSceneListViewBase_ViewTable.h"

#include <QStringList>

class My360PanoPage_RowItem;

// The grid of the panorama page, eight cards a page. The query lives on the
// panorama driver's blackboard (group VOQvr_360Pano_DataDriver::kListGroup):
// "state" the type, "keywords" the search text, "completeRefresh" "1" to
// start from page 1.
// The page is fetched on the list's worker, so the window stays responsive
// while the outside service answers. A load asked for while one runs is
// dropped unless the query changed meanwhile; then it runs once more after.
class My360PanoPage_ListView : public VRSceneListViewBase_ViewTable
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 8;

    explicit My360PanoPage_ListView(QWidget *owner);
    ~My360PanoPage_ListView() override;

    // A load of the current page, unless one is pending for the same query.
    void RequestLoad();
    bool IsLoadPending() const { return load_pending; }
    int ItemCount() const { return item_count; }
    // Every card but the one of id takes the flag.
    void SetAllChosenExcept(int id, bool chosen);
    // The chosen cards' ids, in row order.
    QStringList ChosenIds();
    QList<My360PanoPage_RowItem *> Cards();

signals:
    void signal_item_choose_new(int);
    // The cards were built anew: none of them is chosen.
    void signal_rows_rebuilt();

public slots:
    void slot_solo_item_choosed(int id);

protected:
    void BuildRows() override;
    QMap<int, ListItemDataModel> TakePage() override;
    QWidget *MakeCard(int position, const ListItemDataModel &item) override;
    // The card's choice reaches the list and the other cards.
    void ConnectCard(QWidget *card) override;
    void CardsBuilt() override;
    void LoadPageData() override;

private:
    static QString QueryNow();
    // The page's cards are all there: the next load may go.
    void RowsBuilt();

    bool load_pending = false;
    bool load_again = false;
    QString pending_query;
    int item_count = 0;
};
