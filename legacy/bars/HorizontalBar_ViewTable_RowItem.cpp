/*
 * Draws one category as a label in a small panel with a separator on its right, and reports clicks
 * with the page id, the category id and the node it was given. SetItemData supplies the last two,
 * so it has to run before a click can carry them. Hover colours are set and cleared in the enter
 * and leave handlers, which leave a selected item's colours alone.
 */
#include "legacy/bars/HorizontalBar_ViewTable_RowItem.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "legacy/bars/HorizontalBar_ViewTable.h"

#include <QGridLayout>
#include <QLabel>

namespace {
const char *const kPlainLabel = "color:rgb(51,51,51);";
}

HorizontalBar_ViewTable_RowItem::HorizontalBar_ViewTable_RowItem(int pageId, HorizontalBar_ViewTable *strip)
    : FatherTable_H_FastReload_Row(strip)
    , m_strip(strip)
    , m_pageId(pageId)
{
    setFixedHeight(33);
    m_panel = new QWidget(this);
    m_panel->setFixedHeight(24);
    m_label = new QLabel(m_panel);
    m_label->setTextFormat(Qt::PlainText);  // category names come from the server
    m_label->setFixedHeight(15);
    m_label->setAlignment(Qt::AlignVCenter);
    m_label->setStyleSheet(kPlainLabel);
    m_separator = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(m_separator, ":/images/voq/main/bg_side_filter_item_spilt.png", 0, true);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnMinimumWidth(0, 4);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(2, 0);
    m_grid->setColumnMinimumWidth(2, 4);
    m_grid->setColumnStretch(3, 0);
    m_grid->addWidget(m_panel, 0, 1, Qt::AlignCenter);
    m_grid->addWidget(m_separator, 0, 3);

    m_panelGrid = new QGridLayout(m_panel);
    ThisWidgetCommon::ZeroGridLayout(m_panelGrid);
    // The 4 px side columns here and in the outer grid add 16 px: a 40 px label needs 56 px, plus
    // the separator and any margins.
    m_panelGrid->setColumnStretch(0, 0);
    m_panelGrid->setColumnMinimumWidth(0, 4);
    m_panelGrid->setColumnStretch(1, 1);
    m_panelGrid->setColumnStretch(2, 0);
    m_panelGrid->setColumnMinimumWidth(2, 4);
    m_panelGrid->addWidget(m_label, 0, 1, Qt::AlignCenter);

    connect(this, &ListRowCore::clicked, this, &HorizontalBar_ViewTable_RowItem::slot_this_clicked);
}

void HorizontalBar_ViewTable_RowItem::SetItemData(int categoryId, MenuItemDataModel *node)
{
    m_categoryId = categoryId;
    // Kept as a bare pointer and sent with each click, so the node must still exist then.
    m_node = node;
    // A level 2 node is the parent category, so its item stands for all its children; a null node
    // leaves the former text.
    if (node)
        m_text = node->Get_Level() == 2 ? QStringLiteral("全部") : node->GetName();
    m_label->setText(m_text);
    adjustSize();
}

void HorizontalBar_ViewTable_RowItem::slot_this_clicked()
{
    emit signal_this_clicked(m_pageId, m_categoryId, m_node);
}

void HorizontalBar_ViewTable_RowItem::enterEvent(QEvent *event)
{
    FatherTable_H_FastReload_Row::enterEvent(event);
    if (is_selected())
        return;
    // The leading dot limits the rule to plain QWidget objects, so the QLabel inside gets no
    // border or fill of its own.
    m_panel->setStyleSheet(
        ".QWidget{background-color:rgb(94,177,231);border:1px solid rgb(66,144,195);border-radius:3px;}");
    m_label->setStyleSheet("color:rgb(255,255,255);");
}

void HorizontalBar_ViewTable_RowItem::leaveEvent(QEvent *event)
{
    // A null event skips the base handler and just restores the plain look, unless the item is
    // selected.
    if (event)
        FatherTable_H_FastReload_Row::leaveEvent(event);
    if (is_selected())
        return;
    m_panel->setStyleSheet(QString());
    m_label->setStyleSheet(kPlainLabel);
}
