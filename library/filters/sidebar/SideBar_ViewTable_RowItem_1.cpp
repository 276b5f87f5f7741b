#include "library/filters/sidebar/SideBar_ViewTable_RowItem_1.h"

#include "data/records/MenuItemDataModel.h"
#include "library/filters/sidebar/SideBar_ViewTable.h"
#include "library/filters/sidebar/SideBar_ViewTable_RowItem_2.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QVBoxLayout>
#include <QtGlobal>

SideBar_ViewTable_RowItem_1::SideBar_ViewTable_RowItem_1(int menuType, SideBar_ViewTable *table)
    : SideBar_ViewTable_RowItem(menuType, table)
{
    setFixedHeight(FoldedHeight);
}

QWidget *SideBar_ViewTable_RowItem_1::MakeChildRow(int id, MenuItemDataModel *child)
{
    auto *row = new SideBar_ViewTable_RowItem_2(m_menuType, m_table, this);
    AddChildWidget(row);
    row->SetItemData(id, child, true);
    connect(row, &SideBar_ViewTable_RowItem::signal_this_clicked, m_table, &SideBar_ViewTable::slot_my_item_clicked);
    // Folded, the header and every second-level row: the height this row
    // needs unfolded, which an unfolded row below adds to.
    m_minimumHeight = m_childLayout->count() * ChildHeight + FoldedHeight;
    return row;
}

void SideBar_ViewTable_RowItem_1::FoldOrUnfold()
{
    m_folded = !m_folded;
    m_childBox->setVisible(!m_folded);
    if (m_folded) {
        m_foldButton->setState(1);
        setFixedHeight(FoldedHeight);
        return;
    }
    m_foldButton->setState(2);
    setFixedHeight(qMax(m_childCount * ChildHeight + FoldedHeight, m_minimumHeight));
}

void SideBar_ViewTable_RowItem_1::GrowBy(int delta)
{
    m_minimumHeight += delta;
    // Folded, the row keeps its header height; the next unfolding uses the
    // least height.
    if (!m_folded)
        setFixedHeight(height() + delta);
}
