#pragma once

#include "library/cards/VRSceneListViewBase_ViewTable.h"

#include <QList>
#include <QStringList>

#include <atomic>

class MyProjectListView_ChoosableRowItem;

// The paged list of a plans page, eight cards a page: in sale state 0 or 1
// the plans not yet published, in any other state the user's scenes
// published in that state (the page's blackboard group names the state).
// Reloads asked for while one runs come as one more load after it; a new
// sale state starts again at page 1. One card ticked at a time, or all of the page.
class MyProjectPagePlanListView : public VRSceneListViewBase_ViewTable
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 8;

    // Starts a load of the current page, or, while one runs, one more load
    // after it (however often it is asked meanwhile).
    void ReloadIfIdle();
    void SetProjectId(int id) { project_id = id; }
    int ProjectId() const { return project_id; }
    int ItemCount() const { return item_count; }
    // The ticked cards' ids, in row order.
    QStringList ChosenIds();
    bool IsLoading() const { return is_loading; }
    int LastSaleState() const { return last_sale_state; }

signals:
    void signal_item_choose_new(int);

public slots:
    // Every card other than id takes the flag.
    void slot_solo_item_choosed(int id, bool is_choosed);
    void slot_solo_item_choosed(int id);

protected:
    // group: the page's blackboard group.
    MyProjectPagePlanListView(QWidget *owner, const char *group, int sale_state);

    // The sale state of the load now starting, read from the blackboard; a
    // new one turns the list back to page 1.
    int TakeSaleState();
    void BuildRows() override;
    QMap<int, ListItemDataModel> TakePage() override;
    QWidget *MakeCard(int position, const ListItemDataModel &item) override;
    // WireCard, and the card's choice reaches the list and the other cards.
    void ConnectCard(QWidget *card) override;
    void CardsBuilt() override;
    // A new card of the page, not yet filled.
    virtual MyProjectListView_ChoosableRowItem *NewCard() = 0;
    // What a card of this page connects besides the choice; nothing here.
    virtual void WireCard(MyProjectListView_ChoosableRowItem *card);

    std::atomic<int> project_id{0};
    std::atomic<int> last_sale_state{0};

private:
    const char *group;
    bool is_loading = false;
    bool reload_again = false;
    int item_count = 0;
};
