#pragma once

#include "legacy/collections/shared/TagButton_ViewTable.h"

#include <QList>

class Top_Page_Hot_Tags_RowItem;

// The hot tags as a flow of buttons, "全部标签" (id 0) first. A load asks the
// platform for its hot tags (the driver keeps its last list when that fails)
// and builds from the driver's list.
class Top_Page_Hot_Tags_ViewTable : public TagButton_ViewTable
{
    Q_OBJECT

public:
    // owner receives the rows' clicks (slot_my_item_clicked(int)).
    explicit Top_Page_Hot_Tags_ViewTable(QWidget *owner);
    ~Top_Page_Hot_Tags_ViewTable() override;

    void load_data(int arg) override;

    QList<Top_Page_Hot_Tags_RowItem *> Rows() const;

protected:
    TagButton_RowItem *NewRow() override;
};
