/*
 * Builds five panels in one grid column and keeps at most one of them visible, so that the area
 * acts like a stack of pages. Clicks inside a panel come back to slots here, which set the panel
 * or the filter first and then tell the UI hub which page to open. In the other direction, the
 * invokable methods let a caller switch the panel or refresh its content. The album tag filter in
 * the session cache is shared state: both collection slots write it before they ask for a page.
 */
#include "legacy/mini/MiniMainMiddle.h"

#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "legacy/collections/tags/MyUiMyTagsList.h"
#include "legacy/mini/MiniMainMenu.h"
#include "legacy/mini/MiniMainMyCollectionsMenu.h"
#include "legacy/mini/MiniMainTasksListView.h"
#include "library/filters/sidebar/SideBarFilterMenu.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>
#include <QPainter>

namespace {

namespace FILE_LOCAL {
const char kBackground[] = ":/images/voq/mini/bg_middle.png";
} // namespace FILE_LOCAL

} // namespace

MiniMainMiddle::MiniMainMiddle()
    : QWidget(nullptr)
{
    // The category menu's clicks reach the hub through a queued connection.
    qRegisterMetaType<MenuItemDataModel *>("MenuItemDataModel*");
    setFixedWidth(280);
    ThisWidgetCommon::SetBackgroundPixmap(this, FILE_LOCAL::kBackground, 0, false);

    // The menu and the category panel start without a parent; the grid below adopts them when they
    // are added. Until then, showing either would open it as a window of its own.
    m_menu = new MiniMainMenu;

    m_categoryPanel = new QWidget;
    m_back = new My_button(2, m_categoryPanel);
    m_back->setImage(":images/voq/mini/btn_back.png");
    m_separator = new QWidget(m_categoryPanel);
    m_separator->setFixedHeight(1);
    ThisWidgetCommon::SetBackgroundColor(m_separator, 64, 75, 93, 0);
    // Row 2 has the stretch, so the menu gets the height left under the back button and the line.
    m_categoryMenu = new SideBarFilterMenu(301, m_categoryPanel, 1);
    m_categoryGrid = new QGridLayout(m_categoryPanel);
    ThisWidgetCommon::ZeroGridLayout(m_categoryGrid);
    m_categoryGrid->setRowMinimumHeight(0, 25);
    m_categoryGrid->setRowStretch(2, 1);
    m_categoryGrid->addWidget(m_back, 0, 0, Qt::AlignVCenter);
    m_categoryGrid->addWidget(m_separator, 1, 0);
    m_categoryGrid->addWidget(m_categoryMenu, 2, 0);

    m_tasks = new MiniMainTasksListView(this);

    m_myItemsPanel = new QWidget(this);
    m_myItemsMenu = new SideBarFilterMenu(314, m_myItemsPanel, 0);
    m_myItemsGrid = new QGridLayout(m_myItemsPanel);
    ThisWidgetCommon::ZeroGridLayout(m_myItemsGrid);
    m_myItemsGrid->setRowMinimumHeight(0, 25);
    m_myItemsGrid->setRowStretch(2, 1);
    m_myItemsGrid->addWidget(m_myItemsMenu, 2, 0);
    m_refresh = new My_button(1, m_myItemsPanel);
    m_refresh->setImage(":images/voq/mini/btn_refresh.png");
    m_refresh->setToolTip(QStringLiteral("刷新我的分类"));
    // Placed by hand, outside the grid: 248 + 22 = 270, which leaves 10 pixels to the right edge
    // of the 280 wide area.
    m_refresh->setGeometry(248, 5, 22, 22);

    m_albumPanel = new QWidget(this);
    m_collections = new MiniMainMyCollectionsMenu(m_albumPanel);
    // The album panel has no layout, so the menu is positioned by hand and keeps its own fixed
    // size.
    m_collections->move(0, 0);
    m_tags = new MyUiMyTagsList(m_collections);
    // The tag list becomes part of the menu's row box, so it shows and hides together with the
    // album panel.
    m_collections->InsertTagsList(m_tags);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->addWidget(m_menu, 0, 0);
    m_grid->addWidget(m_categoryPanel, 1, 0);
    m_grid->addWidget(m_tasks, 2, 0);
    m_grid->addWidget(m_myItemsPanel, 3, 0);
    m_grid->addWidget(m_albumPanel, 4, 0);

    connect(m_menu, &MiniMainMenu::signal_btn_tab_clicked, this, &MiniMainMiddle::slot_btn_tab_clicked);
    connect(m_back, &My_button::clicked, this, &MiniMainMiddle::slot_btn_back_to_main_menu_clicked);
    connect(m_refresh, &My_button::clicked, this, &MiniMainMiddle::slot_mbtn_reload_my_item_menu_clicked);
    connect(m_collections, &MiniMainMyCollectionsMenu::signal_btn_Iclicked, this,
            &MiniMainMiddle::slot_mbtn_my_collections_menu_clicked);
    connect(m_collections, &MiniMainMyCollectionsMenu::signal_mbtn_back_clicked, this,
            &MiniMainMiddle::slot_btn_back_to_main_menu_clicked);
    // Queued, so the hub handles the click only after the menu's own click handling has returned.
    // Just the pointer is stored in the event, so the item must still exist when the hub's slot
    // runs.
    connect(m_categoryMenu, &SideBarFilterMenu::signal_side_bar_filter_menu_item_clicked, UiDriverManager::instance(),
            &UiDriverManager::Slot_SideBarFilterMenuClick, Qt::QueuedConnection);
    connect(m_tags, &MyUiMyTagsList::signal_btn_Iclicked, this, &MiniMainMiddle::slot_mbtn_my_collections_tag_clicked);
    // Must follow the creation of all five panels, since the switch touches each of them. The hub
    // gets this widget last, when its members are set and the main menu is the chosen panel.
    ShowMainMenu(true);
    UiDriverManager::instance()->RegisterUi(this, UiDriverManager::UiMiniMainMiddle);
}

MiniMainMiddle::~MiniMainMiddle() = default;

void MiniMainMiddle::ShowOnly(QWidget *panel)
{
    // A null panel equals none of the five, so all of them are hidden.
    for (QWidget *each : {static_cast<QWidget *>(m_menu), m_categoryPanel, static_cast<QWidget *>(m_tasks),
                          m_myItemsPanel, m_albumPanel})
        each->setVisible(each == panel);
}

void MiniMainMiddle::SwitchPage(int code)
{
    // The content is refreshed after the panel is shown: categories and tasks on each switch, tags
    // only while the list is not loaded yet. An unknown code changes nothing, so the panel shown
    // before stays.
    switch (code) {
    case PanelMyItems:
        ShowOnly(m_myItemsPanel);
        m_myItemsMenu->Reload();
        break;
    case PanelTasks:
        ShowOnly(m_tasks);
        m_tasks->slot_mbtn_tasks_refresh_clicked();
        break;
    case PanelAlbums:
        ShowOnly(m_albumPanel);
        if (!m_tags->IsLoaded())
            UiDriverManager::instance()->Slot_refresh_my_tags_list_on_mini_main();
        break;
    case PanelNone:
        ShowOnly(nullptr);
        break;
    default:
        break;
    }
}

void MiniMainMiddle::ShowMainMenu(bool show)
{
    // Hides all five panels first, so a task, my-items or album panel gives way as well. Exactly
    // one of the menu and the category panel is then made visible.
    SwitchPage(PanelNone);
    m_menu->setVisible(show);
    m_categoryPanel->setVisible(!show);
}

void MiniMainMiddle::changebuttonselect(int id)
{
    MMSCMibSingleton<FileLogger>::instance()->Log(QString("MiniMainMiddle::changebuttonselect(int id=%1)").arg(id),
                                                 FileLogger::Debug);
    // Ids above 390, such as the help button's 400, only open the help page in the browser; the
    // panel and the current tab stay as they are.
    if (id > 390) {
        ThisWidgetCommon::OpenUrl(QString::fromStdString(HOST_HELP) + "/");
        return;
    }
    // Id 316 goes to the album page and marks its first row; SelectRow sends no signal, so this
    // does not open a collections page by itself. Another id, say 303, replaces the main menu with
    // the category panel. Both paths end by switching the top bar to the id.
    if (id == 316) {
        UiDriverManager::instance()->Slot_mini_middle_page_switch(316, false);
        m_collections->SelectRow(0);
    } else {
        ShowMainMenu(false);
    }
    UiDriverManager::instance()->Slot_TopBar_TabNavigation_Switch(id);
}

void MiniMainMiddle::ReloadSideBarMenu()
{
    m_myItemsMenu->Reload();
}

void MiniMainMiddle::RefreshTaskList(bool reload)
{
    // With reload the projects are fetched again; without it the rows are only rebuilt from the
    // driver's cache, for the tab that is chosen now.
    if (reload)
        m_tasks->slot_mbtn_tasks_refresh_clicked();
    else
        m_tasks->RebuildFromCache();
}

void MiniMainMiddle::ReloadTagsList()
{
    m_tags->ReloadTags();
}

void MiniMainMiddle::slot_btn_tab_clicked(int id)
{
    changebuttonselect(id);
}

void MiniMainMiddle::slot_btn_back_to_main_menu_clicked()
{
    // Serves the back buttons of both the category panel and the album menu; 300 is the tab sent
    // to the hub for the way back.
    ShowMainMenu(true);
    UiDriverManager::instance()->Slot_TopBar_TabNavigation_Switch(300);
}

void MiniMainMiddle::slot_mbtn_reload_my_item_menu_clicked()
{
    UiDriverManager::instance()->RequestRefreshMyCategories();
}

void MiniMainMiddle::slot_mbtn_my_collections_menu_clicked(int, int _code)
{
    // A menu row shows its page without a tag, so the filter is reset before the page switch, and
    // the tag marked in the list is cleared afterwards.
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetAlbumTagFilter(0);
    UiDriverManager::instance()->Slot_my_collections_page_switch(_code);
    m_tags->ClearChoice();
}

void MiniMainMiddle::slot_mbtn_my_collections_tag_clicked(int, int _tag_id)
{
    // The filter must be set before the page switch so that the page can open with it. Tags belong
    // to page 31601, the code of row 0. That row is marked with SelectRow and not with
    // slot_this_clicked, whose signal would run the slot above and reset the filter to 0.
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetAlbumTagFilter(_tag_id);
    UiDriverManager::instance()->Slot_my_collections_page_switch(31601);
    m_collections->SelectRow(0);
}

void MiniMainMiddle::slot_show_to_no_album()
{
    SwitchPage(PanelAlbums);
    // Acts like a click on row 2: the menu marks it and sends its code 31603, which comes back to
    // slot_mbtn_my_collections_menu_clicked and so also drops the tag filter and the tag choice.
    m_collections->slot_this_clicked(0, 2);
}

void MiniMainMiddle::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    // Stretches the picture over the whole area, whatever height the layout gives it.
    painter.drawPixmap(rect(), ThisImageCommon::PixmapOf(FILE_LOCAL::kBackground));
}
