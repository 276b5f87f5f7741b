/*
 * Runs the pop-up around a list of entries: it decides when the list loads, remembers the chosen
 * id and passes new choices on. Rows report clicks to slot_my_item_clicked, which drops repeats
 * before emitting.
 */
#include "library/filters/dropdown/DropDownFilterListMenu.h"

#include "app/helpers/ThisImageCommon.h"
#include "library/filters/dropdown/DropDownFilterListMenu_ViewTable.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>

DropDownFilterListMenu::DropDownFilterListMenu(int listKey, QWidget *parent)
    : QWidget(parent, Qt::Popup)
    , m_owner(parent)
    , m_listKey(listKey)
{
    m_panel = new QWidget(this);
    m_panel->setObjectName("qw_panel_back");
    m_panel->setAttribute(Qt::WA_StyledBackground, true);
    m_panel->setStyleSheet(
        "#qw_panel_back{background: rgb(255,255,255);border:1px solid rgb(206,206,206);border-radius: 5px;}");
    m_list = new DropDownFilterListMenu_ViewTable(this, listKey);
    auto *grid = new QGridLayout(m_panel);
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setSpacing(0);
    // The list fills the panel: laid out at its size hint it was as narrow as
    // its rows, so its vertical bar took their room and a sideways bar showed
    // over the fifth row.
    grid->addWidget(m_list, 0, 0);
}

void DropDownFilterListMenu::Refresh()
{
    const int version = MMSCMibSingleton<UiDriverManager>::instance()->GetUiVersion("UiVer_Public");
    // The loaded version starts at -1, so a counter of 0 already loads. After loading at 4,
    // nothing happens until the counter reaches 5.
    if (version <= m_loadedVersion)
        return;
    m_list->start_load(m_listKey);
    m_chosenId = 0;
    m_loaded = true;
    m_loadedVersion = version;
}

void DropDownFilterListMenu::ClearAndHide()
{
    // The list ignores id 0, so -2 stands for the all-entry here.
    m_list->slot_view_table_item_clicked(-2);
    m_chosenId = 0;
    hide();
}

void DropDownFilterListMenu::SetAllItemText(QString text)
{
    m_allText = text;
    // Rows already built keep their old text; the new one appears with the next load.
    m_list->SetAllItemText(text);
}

void DropDownFilterListMenu::slot_my_item_clicked(int id, QString name)
{
    if (id == m_chosenId)
        return;
    // Stored before the signal, so a receiver that asks ChosenId() gets the new id.
    m_chosenId = id;
    emit signals_clicked_tag_changed(id, name);
    hide();
}

void DropDownFilterListMenu::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ThisImageCommon::SetRoundedMask(this, 5);
    // The panel is in no layout of the pop-up and has to follow its size by hand.
    m_panel->resize(size());
}
