#pragma once

#include "legacy/browse/BrowseFramePage.h"

// The model browse page of the old page host: a browse frame filling the
// page. Registers with the UI hub under its page id, which reloads it and
// reaches its filter bar and page selector from then on.
class MainPageModelBrowse : public BrowseFramePage
{
    Q_OBJECT

public:
    MainPageModelBrowse(int pageId, QWidget *kept);

    int PageId() const { return m_pageId; }

protected:
    QWidget *m_kept = nullptr;
    int m_pageId = 0;
};
