#pragma once

#include <QWidget>

class BrowseModeSmall;
class QGridLayout;
class SelectPagesBar;
class SideBarFilterMenu;
class Ui_BrowseFrame;
class Ui_FilterBar;

// The texture browse page: the category side bar (the texture catalogue's
// tree, menu type 2) beside a browse frame of page type 2. Registers with the
// UI hub as page 302; a category picked in the side bar becomes the grid's
// category and the page reloads.
class MainPageTextureBrowse : public QWidget
{
    Q_OBJECT

public:
    explicit MainPageTextureBrowse(int kept);

    void ReloadAsync();
    SideBarFilterMenu *GetSideBar() const { return m_sideBar; }
    Ui_BrowseFrame *GetBrowseFrame() const { return m_frame; }
    BrowseModeSmall *GetBrowseList() const;
    SelectPagesBar *GetPageBar() const;
    Ui_FilterBar *GetFilterBar() const;

public slots:
    void ReloadPage();
    void ReloadList();

private:
    QGridLayout *m_grid = nullptr;
    SideBarFilterMenu *m_sideBar = nullptr;
    Ui_BrowseFrame *m_frame = nullptr;
    int m_kept = 0;
};
