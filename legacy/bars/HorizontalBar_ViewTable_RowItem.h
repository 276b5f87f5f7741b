#pragma once

#include "widgets/lists/rows/FatherTable_H_FastReload_Row.h"

#include <QString>

class HorizontalBar_ViewTable;
class MenuItemDataModel;
class QGridLayout;
class QLabel;

// One item of the third-level category bar: "全部" for the second-level node
// itself, else a child category's name, with a separator after it. Hovered
// (or clicked: selected) it turns blue; a click sends page id, category id
// and node.
class HorizontalBar_ViewTable_RowItem : public FatherTable_H_FastReload_Row
{
    Q_OBJECT

public:
    HorizontalBar_ViewTable_RowItem(int pageId, HorizontalBar_ViewTable *strip);

    // Keeps both; the text is "全部" for a level-2 node, else its name.
    void SetItemData(int categoryId, MenuItemDataModel *node);

    QString Text() const { return m_text; }
    MenuItemDataModel *Node() const { return m_node; }
    QWidget *Panel() const { return m_panel; }
    QLabel *Label() const { return m_label; }

signals:
    void signal_this_clicked(int pageId, int categoryId, MenuItemDataModel *node);

public slots:
    void slot_this_clicked();

protected:
    void enterEvent(QEvent *event) override;
    // Also called with a null event when another item is clicked.
    void leaveEvent(QEvent *event) override;

private:
    QGridLayout *m_grid = nullptr;
    QGridLayout *m_panelGrid = nullptr;
    QWidget *m_panel = nullptr;
    QLabel *m_label = nullptr;
    QWidget *m_separator = nullptr;
    HorizontalBar_ViewTable *m_strip = nullptr;
    int m_pageId = 0;
    int m_categoryId = 0;
    QString m_text;
    MenuItemDataModel *m_node = nullptr;
};
