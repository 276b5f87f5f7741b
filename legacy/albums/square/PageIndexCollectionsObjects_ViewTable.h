#pragma once

#include "legacy/browse/BrowseModeSmall_ViewTable.h"

#include <atomic>

// The model grid of a public album: one page (100 models) of the current
// album (the one last stored as current in the cache), as model cards.
class PageIndexCollectionsObjects_ViewTable : public BrowseModeSmall_ViewTable
{
    Q_OBJECT

public:
    explicit PageIndexCollectionsObjects_ViewTable(QWidget *page);
    ~PageIndexCollectionsObjects_ViewTable() override;

    // Page 1, the cards cleared, a load.
    void Reset();
    int CurrentPage() const { return m_currentPage; }

    void load_data(int arg) override;

public slots:
    void Slot_SelectPageChanged(int _type, int _page);

private:
    std::atomic<int> m_currentPage{1};
};
