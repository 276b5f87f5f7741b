/*
 * Displays a category node and reports clicks on it together with the key and page id it was
 * given. SetItemData stores the data that slot_this_clicked later sends, so it has to run before a
 * click can mean anything. The hover handlers change colours alone and leave that data untouched.
 */
#include "legacy/bars/SortBarInnerPage_RowItem.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "legacy/bars/SortBarInnerPage_ViewTable.h"
#include "widgets/kit/labels/GN_QLabel.h"

#include <QGridLayout>
#include <QLabel>

namespace {
// Shared by the constructor and leaveEvent, so a row returns to exactly the look it started with.
const char *const kPlainName = "color:rgb(3,3,3);font:16px;";
}

SortBarInnerPage_RowItem::SortBarInnerPage_RowItem(int pageId, SortBarInnerPage_ViewTable *list)
    : Father_Table_Row(list, true)
    , m_list(list)
    , m_pageId(pageId)
{
    setFixedHeight(31);
    setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColor(this, 253, 253, 253, 0);
    m_name = new GN_QLabel(this);
    m_name->setFixedHeight(28);
    m_name->setAlignment(Qt::AlignVCenter);
    m_name->setStyleSheet(kPlainName);
    m_arrow = new QWidget(this);
    m_arrow->setFixedSize(10, 9);
    ThisWidgetCommon::SetBackgroundPixmap(m_arrow, ":/images/voq/common/icon_has_next.png", 0, false);
    m_arrow->hide();
    m_line = new QLabel(this);
    m_line->setFixedHeight(2);
    m_line->setStyleSheet("background:white;border:0px;border-bottom:1px solid rgb(233,233,233);");

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(0, 1);
    m_grid->setRowStretch(1, 0);
    // The 31 px row less these 3 px leaves 28 px above, which is the fixed height of the name.
    // Change the three numbers together.
    m_grid->setRowMinimumHeight(1, 3);
    m_upperGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_upperGrid);
    m_lowerGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_lowerGrid);
    // The inner grids are created without a parent; addLayout hands them to m_grid.
    m_grid->addLayout(m_upperGrid, 0, 0);
    m_grid->addLayout(m_lowerGrid, 1, 0);

    m_upperGrid->setColumnStretch(0, 0);
    m_upperGrid->setColumnMinimumWidth(0, 20);
    m_upperGrid->setColumnStretch(1, 1);
    m_upperGrid->setColumnStretch(2, 0);
    m_upperGrid->setColumnMinimumWidth(2, 16);
    m_upperGrid->addWidget(m_name, 0, 1, Qt::AlignVCenter);
    m_upperGrid->addWidget(m_arrow, 0, 2, Qt::AlignVCenter);

    m_lowerGrid->setColumnStretch(0, 0);
    m_lowerGrid->setColumnMinimumWidth(0, 5);
    m_lowerGrid->setColumnStretch(1, 1);
    m_lowerGrid->setColumnStretch(2, 0);
    m_lowerGrid->setColumnMinimumWidth(2, 15);
    m_lowerGrid->addWidget(m_line, 0, 1, Qt::AlignTop);

    connect(this, &ListRowCore::clicked, this, &SortBarInnerPage_RowItem::slot_this_clicked);
}

// The children and layouts belong to the row and go with it; nothing is
// scheduled separately.
SortBarInnerPage_RowItem::~SortBarInnerPage_RowItem() = default;

void SortBarInnerPage_RowItem::SetItemData(int key, MenuItemDataModel *node)
{
    m_key = key;
    // Kept as a plain pointer that the row never deletes, so the node must stay alive as long as
    // the row can be clicked. A null node gives an empty name and no arrow, and the relay ignores
    // its click.
    m_node = node;
    m_name->setText(node ? node->GetName() : QString());
    m_arrow->setVisible(node && node->HasChildren());
}

void SortBarInnerPage_RowItem::slot_this_clicked()
{
    emit signal_this_clicked(m_pageId, m_key, m_node);
}

void SortBarInnerPage_RowItem::enterEvent(QEvent *event)
{
    Father_Table_Row::enterEvent(event);
    ThisWidgetCommon::SetBackgroundColor(this, 92, 180, 217, 0);
    m_name->setStyleSheet("color:rgb(253,253,253);font:16px;");
}

void SortBarInnerPage_RowItem::leaveEvent(QEvent *event)
{
    // With a null event there is nothing to hand to the base class, but the colours below must
    // still be reset.
    if (event)
        Father_Table_Row::leaveEvent(event);
    ThisWidgetCommon::SetBackgroundColor(this, 253, 253, 253, 0);
    m_name->setStyleSheet(kPlainName);
}
