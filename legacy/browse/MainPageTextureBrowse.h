#pragma once

#include "legacy/browse/BrowseFramePage.h"

class SideBarFilterMenu;

// The texture browse page: the category side bar (the texture catalogue's
// tree, menu type 2) beside a browse frame of page type 2. Registers with the
// UI hub as page 302; a category picked in the side bar becomes the grid's
// category and the page reloads.
class MainPageTextureBrowse : public BrowseFramePage
{
    Q_OBJECT

public:
    explicit MainPageTextureBrowse(int kept);

    SideBarFilterMenu *GetSideBar() const { return m_sideBar; }

private:
    SideBarFilterMenu *m_sideBar = nullptr;
    int m_kept = 0;
};
