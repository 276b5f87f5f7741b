#pragma once

#include "widgets/lists/FatherTableFastReload.h"

#include <QMutex>

// The category list of one side-menu page: a row per entry of the hub's
// current menu entries of the page id, in key order.
class SortBarInnerPage_ViewTable : public FatherTableFastReload
{
    Q_OBJECT

public:
    explicit SortBarInnerPage_ViewTable(int pageId);
    ~SortBarInnerPage_ViewTable() override;

    // Load thread: nothing to fetch, only the build is asked for.
    void load_data(int arg) override;
    void build_rows() override;

private:
    QMutex m_entriesMutex;
    int m_pageId = 0;
};
