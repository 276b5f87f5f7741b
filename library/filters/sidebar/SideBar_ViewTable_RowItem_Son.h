#pragma once

#include "widgets/lists/rows/Father_Table_Row.h"

class Father_Table;
class MenuItemDataModel;
class QGridLayout;
class QLabel;

// A leaf of the side-bar menu (24 high): a small icon and the name. It shows
// the hover picture while hovered or chosen; a click reports (menu type, id,
// node). Also the base of rows of other small lists, built without a table.
class SideBar_ViewTable_RowItem_Son : public Father_Table_Row
{
    Q_OBJECT

public:
    enum { RowHeight = 24 };

    // A leaf of the menu, attached to the menu's table.
    SideBar_ViewTable_RowItem_Son(int menuType, Father_Table *table);
    // A row of another list: not attached to the table, menu type 0.
    explicit SideBar_ViewTable_RowItem_Son(Father_Table *table);
    // The same for a list that is a plain widget; the row is its child.
    explicit SideBar_ViewTable_RowItem_Son(QWidget *owner);

    // Keeps both and shows the node's name (the third argument is not used).
    void SetItemData(int id, MenuItemDataModel *node, int unused = 0);
    // Clears the chosen flag and look when the row has that id.
    bool UnChooseIfId(int id);
    // The hover look and the chosen flag.
    void SetChoosed();

    int GetId() const { return m_id; }
    int GetMenuType() const { return m_menuType; }
    MenuItemDataModel *GetItem() const { return m_node; }
    bool IsChoosed() const { return is_selected(); }
    QLabel *NameLabel() const { return m_nameLabel; }
    QWidget *Icon() const { return m_icon; }

signals:
    void signal_this_clicked(int menuType, int id, MenuItemDataModel *node);

public slots:
    // Reports the click; rows of other lists add to it.
    virtual void slot_this_clicked();

protected:
    void enterEvent(QEvent *event) override;
    // Also called with a null event when the row loses its selection.
    void leaveEvent(QEvent *event) override;

private:
    void Build(int firstColumnWidth);
    void ShowHoverLook(bool on);

    QGridLayout *m_grid = nullptr;
    QWidget *m_icon = nullptr;
    QLabel *m_nameLabel = nullptr;
    Father_Table *m_table = nullptr;
    int m_menuType = 0;
    int m_id = 0;
    MenuItemDataModel *m_node = nullptr;
};
