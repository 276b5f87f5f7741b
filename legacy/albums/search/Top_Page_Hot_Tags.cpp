/*
 * Lays a header picture over the tag list and keeps the id of the chosen tag. A click comes in
 * through slot_my_item_clicked, which hands the list the previous id, stores the new one and then
 * signals it on. An empty result reported by the list only toggles an otherwise empty widget.
 */
#include "legacy/albums/search/Top_Page_Hot_Tags.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/albums/search/Top_Page_Hot_Tags_ViewTable.h"

#include <QDebug>
#include <QGridLayout>

Top_Page_Hot_Tags::Top_Page_Hot_Tags(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
{
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    // Rows 0 to 2 are a 15-pixel gap, the 16-pixel header and a 12-pixel gap; the list in row 3
    // takes the spare height.
    m_grid->setRowMinimumHeight(0, 15);
    m_grid->setRowMinimumHeight(1, 16);
    m_grid->setRowMinimumHeight(2, 12);
    m_grid->setRowMinimumHeight(5, 5);
    m_grid->setRowStretch(3, 1);
    m_grid->setRowStretch(4, 0);
    m_grid->setColumnMinimumWidth(0, 10);
    m_grid->setColumnMinimumWidth(2, 10);
    m_grid->setColumnStretch(1, 1);

    m_header = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(m_header, ":images/voq/collections/txt_hot_tags.png", 0, true);
    m_grid->addWidget(m_header, 1, 1);
    m_list = new Top_Page_Hot_Tags_ViewTable(this);
    m_grid->addWidget(m_list, 3, 1);
    // Not in the layout: an empty widget that only follows the result.
    m_noResult = new QWidget(this);
    m_noResult->hide();

    connect(m_list, &Top_Page_Hot_Tags_ViewTable::signals_no_result, this, &Top_Page_Hot_Tags::slot_no_result);
}

void Top_Page_Hot_Tags::Reset()
{
    m_list->start_load(0);
    m_chosenId = 0;
}

void Top_Page_Hot_Tags::slot_my_item_clicked(int id)
{
    qDebug() << "Top_Page_Hot_Tags::slot_my_item_clicked:" << id;
    // The list has to get the old id before m_chosenId is overwritten: with 5 chosen and 8
    // clicked, the list gets 5 and the signal carries 8.
    m_list->slot_view_table_item_clicked(m_chosenId);
    m_chosenId = id;
    emit signals_clicked_tag_changed(id);
}

void Top_Page_Hot_Tags::slot_no_result(bool empty)
{
    m_noResult->setVisible(empty);
}
