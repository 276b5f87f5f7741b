#include "library/materials/MatCtgFilter_RowItem.h"

#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/lists/Father_Table.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const char kNameStyle[] = "color: rgb(221,221,221);font:14px;";
const char kHoverNameStyle[] = "color: rgb(20,172,213);font:14px;";

} // namespace

MatCtgFilter_RowItem::MatCtgFilter_RowItem(Father_Table *table) : Father_Table_Row(table, true), m_table(table)
{
    setFixedHeight(40);
    setMaximumWidth(110);
    ThisWidgetCommon::SetBackgroundColor(this, 52, 57, 61, 0);
    m_name = new Clickable_QLabel(this);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFixedHeight(40);
    m_name->setStyleSheet(kNameStyle);
    m_name->setText(QStringLiteral("二级分类"));
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(1, 1);
    m_grid->setColumnMinimumWidth(0, 30);
    m_grid->setColumnStretch(1, 1);
    m_grid->addWidget(m_name, 1, 1);
    connect(this, &ListRowCore::clicked, this, &MatCtgFilter_RowItem::slot_this_clicked);
    connect(m_name, &Clickable_QLabel::clicked, this, &MatCtgFilter_RowItem::slot_mbtn_album_name_clicked);
}

void MatCtgFilter_RowItem::SetItemData(int id, MenuItemDataModel *node)
{
    m_id = id;
    m_node = node;
    if (node)
        m_name->setText(ThisStringCommon::ElideText(node->GetName(), 8));
}

void MatCtgFilter_RowItem::SetChoosed()
{
    ShowHover(true);
    set_selected(true);
}

void MatCtgFilter_RowItem::slot_this_clicked()
{
}

void MatCtgFilter_RowItem::slot_mbtn_album_name_clicked()
{
    emit signal_this_clicked(0, m_id, m_node);
}

void MatCtgFilter_RowItem::enterEvent(QEvent *event)
{
    Father_Table_Row::enterEvent(event);
    if (!is_selected())
        ShowHover(true);
}

void MatCtgFilter_RowItem::leaveEvent(QEvent *event)
{
    if (event)
        Father_Table_Row::leaveEvent(event);
    if (!is_selected())
        ShowHover(false);
}

void MatCtgFilter_RowItem::ShowHover(bool on)
{
    if (on)
        ThisWidgetCommon::SetBackgroundColor(this, 41, 46, 49, 0);
    else
        ThisWidgetCommon::SetBackgroundColor(this, 52, 57, 61, 0);
}

MatCtgFilter_RowItem2::MatCtgFilter_RowItem2(Father_Table *table) : MatCtgFilter_RowItem(table)
{
    ThisWidgetCommon::SetBackgroundColor(this, 41, 46, 49, 0);
    m_name->setText(QStringLiteral("三级分类"));
    m_panel = new QWidget(this);
    m_panel->setObjectName("pickedBackdrop");
    m_panel->setFixedSize(75, 38);
    m_panel->setStyleSheet("background-image:url(:images/voqvr/main/v1/bg_ctg_level_3.png)");
    m_panel->hide();
    m_bar = new QLabel(this);
    m_bar->setFixedSize(4, 38);
    m_bar->setStyleSheet("background:rgb(0,202,255);");
    m_bar->hide();
    m_grid->removeWidget(m_name);
    m_grid->addWidget(m_panel, 1, 1, Qt::AlignVCenter | Qt::AlignLeft);
    m_grid->addWidget(m_name, 1, 1, Qt::AlignVCenter);
    m_grid->setColumnMinimumWidth(2, 4);
    m_grid->addWidget(m_bar, 1, 2, Qt::AlignVCenter);
    m_name->raise();
}

void MatCtgFilter_RowItem2::ShowHover(bool on)
{
    m_name->setStyleSheet(on ? kHoverNameStyle : kNameStyle);
    m_bar->setVisible(on);
    m_panel->setVisible(on);
}
