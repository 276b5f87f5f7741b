/*
 * Draws one leaf row and switches its background picture on and off. The constructors differ in
 * how the row is attached and in its left indent; Build then makes the same icon, name and click
 * connection for each. SetItemData supplies the id and node that a later click sends out. The
 * chosen flag kept by the base row decides whether mouse moves may change the picture.
 */
#include "library/filters/sidebar/SideBar_ViewTable_RowItem_Son.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "widgets/lists/Father_Table.h"

#include <QGridLayout>
#include <QLabel>

namespace {
const char *const kHoverPicture = ":images/voq/mini/bg_menu_item_level_3.png";
}

SideBar_ViewTable_RowItem_Son::SideBar_ViewTable_RowItem_Son(int menuType, Father_Table *table)
    : Father_Table_Row(table, true)
    , m_table(table)
    , m_menuType(menuType)
{
    Build(36);
}

SideBar_ViewTable_RowItem_Son::SideBar_ViewTable_RowItem_Son(Father_Table *table)
    : Father_Table_Row(table, false)
    , m_table(table)
{
    Build(15);
}

SideBar_ViewTable_RowItem_Son::SideBar_ViewTable_RowItem_Son(QWidget *owner) : Father_Table_Row(nullptr, false)
{
    // The base gets no table here, so the row is given its parent explicitly; m_table stays null.
    setParent(owner);
    Build(15);
}

void SideBar_ViewTable_RowItem_Son::Build(int firstColumnWidth)
{
    setFixedHeight(RowHeight);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_icon = new QWidget(this);
    m_icon->setFixedSize(9, 8);
    m_icon->setStyleSheet("background-image:url(:images/voq/mini/icon_menu_item_level_3.png);");
    m_nameLabel = new QLabel(this);
    m_nameLabel->setTextFormat(Qt::PlainText);  // category names come from the server
    m_nameLabel->setFixedHeight(24);
    m_nameLabel->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    m_nameLabel->setStyleSheet("background-color:transparent;color:rgb(228,232,255);font:12px;");
    m_grid->setColumnMinimumWidth(0, firstColumnWidth);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnStretch(1, 0);
    m_grid->setColumnMinimumWidth(2, 8);
    m_grid->setColumnStretch(2, 0);
    m_grid->setColumnStretch(3, 1);
    m_grid->addWidget(m_icon, 0, 1, Qt::AlignCenter);
    m_grid->addWidget(m_nameLabel, 0, 3, Qt::AlignVCenter);
    // The slot is virtual, so an override in a derived row is reached even though the connection
    // is made while this base part is being constructed.
    connect(this, &ListRowCore::clicked, this, &SideBar_ViewTable_RowItem_Son::slot_this_clicked);
}

void SideBar_ViewTable_RowItem_Son::SetItemData(int id, MenuItemDataModel *node, int)
{
    m_id = id;
    // Only the pointer is kept and each click sends it on, so the node must stay alive as long as
    // the row can be clicked.
    m_node = node;
    m_nameLabel->setText(node ? node->GetName() : QString());
}

void SideBar_ViewTable_RowItem_Son::slot_this_clicked()
{
    emit signal_this_clicked(m_menuType, m_id, m_node);
}

void SideBar_ViewTable_RowItem_Son::SetChoosed()
{
    ShowHoverLook(true);
    set_selected(true);
}

bool SideBar_ViewTable_RowItem_Son::UnChooseIfId(int id)
{
    // The result tells whether the id matched, not whether the row was chosen before.
    if (id != m_id)
        return false;
    set_selected(false);
    ShowHoverLook(false);
    return true;
}

void SideBar_ViewTable_RowItem_Son::ShowHoverLook(bool on)
{
    ThisWidgetCommon::SetBackgroundPixmap(this, on ? QString(kHoverPicture) : QString(), 0, false);
}

void SideBar_ViewTable_RowItem_Son::enterEvent(QEvent *event)
{
    Father_Table_Row::enterEvent(event);
    if (!is_selected())
        ShowHoverLook(true);
}

void SideBar_ViewTable_RowItem_Son::leaveEvent(QEvent *event)
{
    // A null event is not forwarded to the base, but the look is still updated. A chosen row keeps
    // its picture when the pointer leaves.
    if (event)
        Father_Table_Row::leaveEvent(event);
    if (!is_selected())
        ShowHoverLook(false);
}
