#pragma once

#include "library/cards/VRSceneListViewBase_ViewTable.h"

#include "data/net/StringMap.h"

class SceneLoadedListView_RowItem;

// The cards of the downloaded scenes: eight a page of the signed-in user's
// loaded-scene records, narrowed by the scene filter map of the cache driver.
class SceneLoadedListView_ViewTable : public VRSceneListViewBase_ViewTable
{
    Q_OBJECT

public:
    enum { PageSize = 8 };

    explicit SceneLoadedListView_ViewTable(QWidget *owner);
    ~SceneLoadedListView_ViewTable() override;

    QList<SceneLoadedListView_RowItem *> Cards() const;

signals:
    void signals_SelectBarNeedChanged(int page, int pageCount);
    void signal_send_data(QString json);

public slots:
    void Slot_SelectPageChanged(int type, int page);
    // The first card of the config's scene that answers true ends the walk.
    void Slot_change_SceneConfigFinishedInstall(QString path);

protected:
    void LoadPageData() override;
    void BuildRows() override;
    QWidget *MakeCard(int position, const ListItemDataModel &item) override;
    void FirstItemShown(const ListItemDataModel &item) override;
};
