#pragma once

#include "legacy/browse/BrowseModeSmall_ViewTable.h"

#include <atomic>

// The model grid of one album (the current album of the cache), a page at a
// time as the page bar asks: the public album's grid and the user's own
// album's grid are this grid. An own album's page 1 starts with the upload
// card (id 0) and the album's queued uploads.
class AlbumModels_ViewTable : public BrowseModeSmall_ViewTable
{
    Q_OBJECT

public:
    ~AlbumModels_ViewTable() override;

    // Page 1, the cards cleared, a load.
    void Reset();
    int CurrentPage() const { return m_currentPage; }

    void load_data(int arg) override;

public slots:
    void Slot_SelectPageChanged(int _type, int _page);

protected:
    AlbumModels_ViewTable(QWidget *page, int pageType, bool ownAlbum);

private:
    const bool m_ownAlbum;
    std::atomic<int> m_currentPage{1};
};
