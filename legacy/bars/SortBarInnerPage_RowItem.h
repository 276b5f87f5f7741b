#pragma once

#include "widgets/lists/rows/Father_Table_Row.h"

class GN_QLabel;
class MenuItemDataModel;
class QGridLayout;
class QLabel;
class SortBarInnerPage_ViewTable;

// One category of the side menu: its name, an arrow when it has
// sub-categories and a thin line below. Blue while hovered; a click sends
// page id, entry key and node.
class SortBarInnerPage_RowItem : public Father_Table_Row
{
    Q_OBJECT

public:
    SortBarInnerPage_RowItem(int pageId, SortBarInnerPage_ViewTable *list);
    ~SortBarInnerPage_RowItem() override;

    // Keeps both, shows the name and, for a node with children, the arrow.
    void SetItemData(int key, MenuItemDataModel *node);

    GN_QLabel *NameLabel() const { return m_name; }
    QWidget *Arrow() const { return m_arrow; }
    MenuItemDataModel *Node() const { return m_node; }
    int Key() const { return m_key; }

signals:
    void signal_this_clicked(int pageId, int key, MenuItemDataModel *node);

public slots:
    void slot_this_clicked();

protected:
    void enterEvent(QEvent *event) override;
    // Also called with a null event when another row is clicked.
    void leaveEvent(QEvent *event) override;

private:
    QGridLayout *m_grid = nullptr;
    QGridLayout *m_upperGrid = nullptr;
    QGridLayout *m_lowerGrid = nullptr;
    GN_QLabel *m_name = nullptr;
    QWidget *m_arrow = nullptr;
    QLabel *m_line = nullptr;
    SortBarInnerPage_ViewTable *m_list = nullptr;
    int m_pageId = 0;
    int m_key = 0;
    MenuItemDataModel *m_node = nullptr;
};
