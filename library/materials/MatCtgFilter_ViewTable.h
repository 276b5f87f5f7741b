#pragma once

#include "widgets/lists/FatherTableFastReload.h"

#include <QMutex>

class MatCtgFilter;
class MenuItemDataModel;

// The left list of the material category filter: the children of one node
// of the driver's category tree, the first one picked. The tree is in memory,
// so the load only asks for the build.
class MatCtgFilter_ViewTable : public FatherTableFastReload
{
    Q_OBJECT

public:
    MatCtgFilter_ViewTable(MatCtgFilter *filter, int unused);
    ~MatCtgFilter_ViewTable() override;

    // Keeps the node and rebuilds (shortly after, on the GUI thread).
    void SetParentNode(MenuItemDataModel *node);
    MenuItemDataModel *ParentNode() const { return m_node; }

    void load_data(int arg) override;
    void build_rows() override;

signals:
    void signal_my_item_clicked(int type, int id, MenuItemDataModel *node);

public slots:
    void slot_my_item_clicked(int type, int id, MenuItemDataModel *node);

protected:
    MatCtgFilter *m_filter = nullptr;
    int m_unused = 0;
    QMutex m_buildMutex;
    int m_choosedId = 0;
    MenuItemDataModel *m_node = nullptr;
};

// The right list: "全部" (picked) above the children of the subcategory.
class MatCtgFilter_ViewTable_2 : public MatCtgFilter_ViewTable
{
    Q_OBJECT

public:
    MatCtgFilter_ViewTable_2(MatCtgFilter *filter, int unused);

    void build_rows() override;
};
