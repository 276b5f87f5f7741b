#pragma once

#include "library/scenes/PageVRSceneLibListView_ViewTable.h"

#include <QList>
#include <QStringList>

class MyProjectPageShareMe_RowItem;

// The scenes shared with the user, eight a page, as library cards with a
// tick box. One card ticked at a time, or all of the page. Reloads asked for
// while one runs come as one more load after it; the current page stays.
class MyProjectPageShareMeListView : public PageVRSceneLibListView_ViewTable
{
    Q_OBJECT

public:
    enum { ShareMePageSize = 8 };

    MyProjectPageShareMeListView(QWidget *owner, int mode);
    ~MyProjectPageShareMeListView() override;

    // The int is not read.
    void Reload(int unused = 0);
    QStringList GetChosenIds();
    int GetRowCount() const { return row_count; }
    bool IsLoading() const { return loading; }
    QList<MyProjectPageShareMe_RowItem *> ShareCards();

signals:
    // A card was ticked (its id) or unticked (0).
    void signal_item_choose_new(int id);

public slots:
    // Every card other than id takes the flag.
    void slot_solo_item_choosed(int id, bool is_choosed);
    void slot_solo_item_choosed(int id);

protected:
    void BuildRows() override;
    QMap<int, ListItemDataModel> TakePage() override;
    QWidget *MakeCard(int position, const ListItemDataModel &item) override;
    // The card's choice reaches the list and the other cards.
    void ConnectCard(QWidget *card) override;
    // The list sends no first scene to its owner.
    void FirstItemShown(const ListItemDataModel &item) override;
    void CardsBuilt() override;
    void LoadPageData() override;

private:
    int view_mode = 0;
    bool loading = false;
    bool reload_again = false;
    int row_count = 0;
};
