/*
 * Builds a middle row of the side-bar tree and keeps its height in step with the row above it.
 * Folding or unfolding toggles the child box, resizes this row by its leaf count and passes the
 * same difference up through GrowBy. Leaves made here report clicks straight to the table, past
 * both row levels.
 */
#include "library/filters/sidebar/SideBar_ViewTable_RowItem_2.h"

#include "app/FileLogger.h"
#include "data/records/MenuItemDataModel.h"
#include "library/filters/sidebar/SideBar_ViewTable.h"
#include "library/filters/sidebar/SideBar_ViewTable_RowItem_1.h"
#include "library/filters/sidebar/SideBar_ViewTable_RowItem_Son.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QGridLayout>
#include <QLabel>

SideBar_ViewTable_RowItem_2::SideBar_ViewTable_RowItem_2(int menuType, SideBar_ViewTable *table,
                                                         SideBar_ViewTable_RowItem_1 *parentRow)
    : SideBar_ViewTable_RowItem(menuType, table)
    , m_parentRow(parentRow)
{
    m_headerGrid->setColumnMinimumWidth(0, 22);
    m_foldButton->setImage(":images/voq/mini/btn_is_fold_2.png");
    m_header->setFixedHeight(FoldedHeight);
    m_nameLabel->setFixedHeight(23);
    setFixedHeight(FoldedHeight);
}

QWidget *SideBar_ViewTable_RowItem_2::MakeChildRow(int id, MenuItemDataModel *child)
{
    auto *leaf = new SideBar_ViewTable_RowItem_Son(m_menuType, m_table);
    AddChildWidget(leaf);
    leaf->SetItemData(id, child);
    connect(leaf, &SideBar_ViewTable_RowItem_Son::signal_this_clicked, m_table,
            &SideBar_ViewTable::slot_my_item_clicked);
    return leaf;
}

void SideBar_ViewTable_RowItem_2::NoChildren()
{
    // With m_foldable off, FoldOrUnfold returns at once, so the height stays 25 and the parent row
    // is not told to grow.
    m_foldable = false;
    m_foldButton->setFrameCount(1);
    m_foldButton->setImage(":images/voq/mini/icon_menu_item_level_3.png");
}

void SideBar_ViewTable_RowItem_2::FoldOrUnfold()
{
    if (!m_foldable)
        return;
    m_folded = !m_folded;
    m_childBox->setVisible(!m_folded);
    // Three leaves give 3 * 24 = 72: unfolding sets the height to 72 + 25 = 97 and grows the
    // parent by 72. Folding takes the same product away, so the two heights agree only if the leaf
    // count is unchanged in between.
    const int delta = m_childCount * ChildHeight;
    if (m_folded) {
        m_foldButton->setState(1);
        setFixedHeight(FoldedHeight);
        if (m_parentRow)
            m_parentRow->GrowBy(-delta);
        return;
    }
    // Heights are read at each call, so the two log lines show them before and after unfolding.
    const auto logHeights = [this] {
        LogInfo(QString("[RowItem_2]222,height=%1,father_h=%2").arg(height()).arg(m_parentRow ? m_parentRow->height() : 0));
    };
    logHeights();
    m_foldButton->setState(2);
    setFixedHeight(delta + FoldedHeight);
    if (m_parentRow)
        m_parentRow->GrowBy(delta);
    logHeights();
}
