#pragma once

#include "library/cards/VRSceneListViewBase_ViewTable.h"

#include <QList>
#include <QStringList>

#include <atomic>

class PageCustomGroupItemsListView_RowItem;

// The paged list of the custom plan page, eight cards a page: in sale state 0
// or 1 the project's plans that are not published, in any other state the
// user's scenes of this project published in that state. A reload asked for
// while one runs is dropped.
class MyProjectPageCustomGroupItemsListView : public VRSceneListViewBase_ViewTable
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 8;

    MyProjectPageCustomGroupItemsListView(QWidget *owner, int sale_state = 0);
    ~MyProjectPageCustomGroupItemsListView() override;

    // Starts a load of the current page unless one is running.
    void ReloadIfIdle();
    void SetProjectId(int id) { project_id = id; }
    int ProjectId() const { return project_id; }
    int ItemCount() const { return item_count; }
    // The ticked cards' ids, in row order.
    QStringList ChosenIds();
    QList<PageCustomGroupItemsListView_RowItem *> Cards();
    bool IsLoading() const { return is_loading; }

signals:
    void signal_item_choose_new(int);
    void signal_OneMatLoaded();

public slots:
    // Every card other than id takes the flag.
    void slot_solo_item_choosed(int id, bool is_choosed);
    void slot_solo_item_choosed(int id);

protected:
    void BuildRows() override;
    void LoadPageData() override;

private:
    std::atomic<int> project_id{0};
    std::atomic<int> last_sale_state{0};
    bool is_loading = false;
    int item_count = 0;
};
