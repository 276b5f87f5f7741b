/*
 * Declares a container that swaps five panels in one place and links their clicks to the UI hub.
 * Three of the panels are reached through SwitchPage and its codes, the main menu and the category
 * panel through ShowMainMenu. The accessors hand out the inner widgets without giving up
 * ownership.
 */
#pragma once

#include <QWidget>

class MiniMainMenu;
class MiniMainMyCollectionsMenu;
class MiniMainTasksListView;
class My_button;
class MyUiMyTagsList;
class QGridLayout;
class SideBarFilterMenu;

// The mini window's middle area (280 wide): one of five panels at a time,
// the main menu, the model-library categories, the my-items categories, the
// task list or the album panel. Registered with the UI hub as 602.
class MiniMainMiddle : public QWidget
{
    Q_OBJECT

public:
    // Codes taken by SwitchPage. PanelNone hides everything, and a value not listed here is
    // ignored. The main menu and the category panel have no code of their own.
    enum PanelCode {
        PanelNone = 1000000,
        PanelMyItems = 1000003,
        PanelTasks = 1000005,
        PanelAlbums = 1000006,
    };

    MiniMainMiddle();
    ~MiniMainMiddle() override;

    // Invokable methods can also be called by name through Qt's meta-object system, so a rename
    // breaks such callers without a compile error.
    Q_INVOKABLE void SwitchPage(int code);
    Q_INVOKABLE void ShowMainMenu(bool show);
    void changebuttonselect(int id);
    Q_INVOKABLE void ReloadSideBarMenu();
    Q_INVOKABLE void RefreshTaskList(bool reload);
    Q_INVOKABLE void ReloadTagsList();

    MiniMainMenu *MainMenu() const { return m_menu; }
    QWidget *CategoryPanel() const { return m_categoryPanel; }
    My_button *CategoryBackButton() const { return m_back; }
    SideBarFilterMenu *CategoryMenu() const { return m_categoryMenu; }
    MiniMainTasksListView *TaskList() const { return m_tasks; }
    QWidget *MyItemsPanel() const { return m_myItemsPanel; }
    SideBarFilterMenu *MyItemsMenu() const { return m_myItemsMenu; }
    My_button *RefreshButton() const { return m_refresh; }
    QWidget *AlbumPanel() const { return m_albumPanel; }
    MiniMainMyCollectionsMenu *CollectionsMenu() const { return m_collections; }
    MyUiMyTagsList *TagsList() const { return m_tags; }

public slots:
    void slot_btn_tab_clicked(int id);
    void slot_btn_back_to_main_menu_clicked();
    void slot_mbtn_reload_my_item_menu_clicked();
    // The type is ignored in both collection slots; only the page code or the tag id counts.
    void slot_mbtn_my_collections_menu_clicked(int _type, int _code);
    void slot_mbtn_my_collections_tag_clicked(int _type, int _tag_id);
    void slot_show_to_no_album();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Hides the five panels and shows the one given (none for null).
    void ShowOnly(QWidget *panel);

    // Set once in the constructor. The widgets and layouts belong to Qt's parent tree, which
    // deletes them with this widget.
    QGridLayout *m_grid = nullptr;
    QGridLayout *m_categoryGrid = nullptr;
    QGridLayout *m_myItemsGrid = nullptr;
    MiniMainMenu *m_menu = nullptr;
    QWidget *m_categoryPanel = nullptr;
    My_button *m_back = nullptr;
    QWidget *m_separator = nullptr;
    SideBarFilterMenu *m_categoryMenu = nullptr;
    MiniMainTasksListView *m_tasks = nullptr;
    QWidget *m_myItemsPanel = nullptr;
    SideBarFilterMenu *m_myItemsMenu = nullptr;
    My_button *m_refresh = nullptr;
    QWidget *m_albumPanel = nullptr;
    MiniMainMyCollectionsMenu *m_collections = nullptr;
    MyUiMyTagsList *m_tags = nullptr;
};
