#include "library/filters/dropdown/FoldableFilterRegion.h"

#include "library/filters/dropdown/FoldableFilterRegion_ViewTable.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>
#include <QScrollArea>

FoldableFilterRegion::FoldableFilterRegion(int listKey, QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
    , m_listKey(listKey)
{
    m_background = new QWidget(this);
    m_background->setStyleSheet("QWidget{background: rgb(255,255,255);border:1px solid rgb(20,172,213);"
                                "border-radius: 3px;border-top-left-radius: 0px;}");
    m_table = new FoldableFilterRegion_ViewTable(this);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    for (int i : {0, 2}) {
        m_grid->setColumnStretch(i, 0);
        m_grid->setRowStretch(i, 0);
    }
    m_grid->setColumnStretch(1, 1);
    m_grid->setRowStretch(1, 1);
    // The panel opens 10 pixels up into its button: the regions start below it.
    m_grid->setRowMinimumHeight(0, 14);
    m_grid->setRowMinimumHeight(2, 6);
    m_grid->setColumnMinimumWidth(0, 10);
    m_grid->setColumnMinimumWidth(2, 10);
    m_grid->addWidget(m_background, 0, 0, 3, 3);
    m_grid->addWidget(m_table, 1, 1);
    // The white background shows through the list. The rows' holder in the
    // scroll area fills itself with the palette's grey, which the transparent
    // sheet does not reach when an enclosing page has a style sheet of its own.
    m_table->setStyleSheet("background: transparent;");
    if (QScrollArea *area = m_table->scroll_area()) {
        area->viewport()->setAutoFillBackground(false);
        if (QWidget *rows = area->widget())
            rows->setAutoFillBackground(false);
    }
    m_table->raise();
}

void FoldableFilterRegion::Refresh()
{
    const int version = MMSCMibSingleton<UiDriverManager>::instance()->GetUiVersion("UiVer_Public");
    if (m_uiVersion >= version)
        return;
    m_table->start_load(m_listKey);
    m_chosenId = 0;
    m_loaded = true;
    m_uiVersion = version;
}

void FoldableFilterRegion::ClearChoose()
{
    m_table->slot_view_table_item_clicked(-2);
    m_chosenId = 0;
    hide();
}

void FoldableFilterRegion::slot_my_item_clicked(int id, QString text)
{
    if (id == m_chosenId)
        return;
    m_chosenId = id;
    m_chosenText = text;
    // The rows show the new choice alone.
    m_table->slot_view_table_item_clicked(id);
    emit signals_clicked_tag_changed(id, text);
    hide();
}
