#pragma once

#include "library/cards/VRSceneListViewBase_ViewTable.h"

#include "data/net/StringMap.h"

class UserCenterMatCollectionsListView_RowItem;

// The materials of the open group (Cache_DataDriver's current album id), 10
// a page, narrowed by the driver's "style" and "keywords".
class UserCenterMatCollectionsListView_ViewTable : public VRSceneListViewBase_ViewTable
{
    Q_OBJECT

public:
    enum { PageSize = 10 };

    explicit UserCenterMatCollectionsListView_ViewTable(QWidget *owner);
    ~UserCenterMatCollectionsListView_ViewTable() override;

    QList<UserCenterMatCollectionsListView_RowItem *> Cards() const;

signals:
    void signals_SelectBarNeedChanged(int page, int pageCount);
    void signal_send_data(QString json);

public slots:
    void Slot_SelectPageChanged(int type, int page);
    // A material card takes no download result.
    void Slot_change_item_to_loaded_state(int id, bool ok);

protected:
    void LoadPageData() override;
    void BuildRows() override;
    QWidget *MakeCard(int position, const ListItemDataModel &item) override;
    void FirstItemShown(const ListItemDataModel &item) override;

private:
    StringMap m_params;  // "keywords" and "tag": written by no running path
};
