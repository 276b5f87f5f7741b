#pragma once

#include "library/cards/VRSceneListViewBase_ViewTable.h"

#include <QStringList>

#include <atomic>

class MyProjectPageStandard_RowItem;

// The paged list of the standard plans page, eight cards a page: in sale
// state 0 or 1 the plans the scene player saved on this computer (newest
// first, filtered by the local style filter), in any other state the user's
// published standard scenes in that state. A reload asked for while one runs
// is dropped.
class MyProjectPageStandardListView : public VRSceneListViewBase_ViewTable
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 8;

    MyProjectPageStandardListView(QWidget *owner, int sale_state = 0);
    ~MyProjectPageStandardListView() override;

    // Starts a load of the current page unless one is running.
    void ReloadIfIdle();
    void SetProjectId(int id) { project_id = id; }
    int ItemCount() const { return item_count; }
    // The ticked cards' ids, in row order.
    QStringList ChosenIds();
    // The cards of the page, in row order.
    QList<MyProjectPageStandard_RowItem *> Cards();
    bool IsLoading() const { return is_loading; }
    int LastSaleState() const { return last_sale_state; }

signals:
    void signal_item_choose_new(int);

public slots:
    // Every card other than id takes the flag.
    void slot_solo_item_choosed(int id, bool is_choosed);
    void slot_solo_item_choosed(int id);

protected:
    void BuildRows() override;
    void LoadPageData() override;

private:
    int project_id = 0;
    std::atomic<int> last_sale_state{0};
    bool is_loading = false;
    int item_count = 0;
};
