#pragma once

#include "widgets/lists/rows/Father_Table_Row.h"

#include <QList>
#include <QMutex>
#include <QString>

class MenuItemDataModel;
class My_button_Style_B;
class QGridLayout;
class QLabel;
class QSpacerItem;
class QVBoxLayout;
class SideBar_ViewTable;

// What the two upper levels of the side-bar menu share: a header with the
// fold button and the name, and a hidden box of child rows below it. A click
// on the row or its button folds or unfolds it; unfolding (or picking a row
// that cannot fold) reports the row's node, folding reports nothing.
class SideBar_ViewTable_RowItem : public Father_Table_Row
{
    Q_OBJECT

public:
    SideBar_ViewTable_RowItem(int menuType, SideBar_ViewTable *table);

    // Keeps the id and node and shows the name; with children, one child
    // row per child of the node goes into the child box.
    void SetItemData(int id, MenuItemDataModel *node, bool withChildren);
    // Takes the chosen look off the row of that id (this row or one below);
    // true when that row was found here.
    bool UnChooseChildIfId(int id);

    int GetId() const { return m_id; }
    QString GetName() const { return m_name; }
    MenuItemDataModel *GetItem() const { return m_node; }
    bool IsFolded() const { return m_folded; }
    bool IsFoldable() const { return m_foldable; }
    bool IsChoosed() const { return m_choosed; }
    int GetChildCount() const { return m_childCount; }
    int GetMinimumHeight() const { return m_minimumHeight; }
    QList<QWidget *> ChildRows();
    My_button_Style_B *FoldButton() const { return m_foldButton; }
    QLabel *NameLabel() const { return m_nameLabel; }

signals:
    void signal_this_clicked(int menuType, int id, MenuItemDataModel *node);

public slots:
    void slot_this_clicked();

protected:
    // Own operations of each level.
    virtual void FoldOrUnfold() = 0;
    virtual void SetChoosedLook(bool choosed);
    // Makes, fills and connects the row of one child, and lists it.
    virtual QWidget *MakeChildRow(int id, MenuItemDataModel *child) = 0;
    // The node has no children (nothing by default).
    virtual void NoChildren() {}

    // Hover changes nothing on the upper rows.
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

    void AddChildWidget(QWidget *row);

    QGridLayout *m_rowGrid = nullptr;
    QGridLayout *m_headerGrid = nullptr;
    QVBoxLayout *m_childLayout = nullptr;
    QWidget *m_header = nullptr;
    QLabel *m_nameLabel = nullptr;
    My_button_Style_B *m_foldButton = nullptr;
    QWidget *m_childBox = nullptr;
    QSpacerItem *m_spacer = nullptr;
    SideBar_ViewTable *m_table = nullptr;
    int m_menuType = 0;
    int m_id = 0;
    QString m_name;
    MenuItemDataModel *m_node = nullptr;
    bool m_folded = true;
    bool m_foldable = true;
    int m_childCount = 0;
    int m_minimumHeight = 0;
    QList<QWidget *> m_childRows;
    QMutex m_childMutex;
    bool m_choosed = false;
};
