#pragma once

#include "data/records/TagItemDataModel.h"
#include "widgets/lists/Father_Table_Flow_FastReload.h"

#include <QList>
#include <QMutex>

class Top_Page_Hot_Tags_RowItem;

// The hot tags as a flow of buttons, "全部标签" (id 0) first. A load asks the
// platform for its hot tags (the driver keeps its last list when that fails)
// and builds from the driver's list.
class Top_Page_Hot_Tags_ViewTable : public Father_Table_Flow_FastReload
{
    Q_OBJECT

public:
    // owner receives the rows' clicks (slot_my_item_clicked(int)).
    explicit Top_Page_Hot_Tags_ViewTable(QWidget *owner);
    ~Top_Page_Hot_Tags_ViewTable() override;

    void load_data(int arg) override;
    void build_rows() override;

    QList<TagItemDataModel> Tags();
    QList<Top_Page_Hot_Tags_RowItem *> Rows() const;

signals:
    void signals_no_result(bool empty);

public slots:
    // Un-chooses the first row of the id (nothing for 0).
    void slot_view_table_item_clicked(int id);

private:
    QList<TagItemDataModel> m_tags;
    QMutex m_tagsMutex;
    QWidget *m_owner = nullptr;
};
