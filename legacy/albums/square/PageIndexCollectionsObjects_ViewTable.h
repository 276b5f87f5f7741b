#pragma once

#include "legacy/collections/shared/AlbumModels_ViewTable.h"

// The model grid of a public album: one page (100 models) of the current
// album (the one last stored as current in the cache), as model cards.
class PageIndexCollectionsObjects_ViewTable : public AlbumModels_ViewTable
{
    Q_OBJECT

public:
    explicit PageIndexCollectionsObjects_ViewTable(QWidget *page);
};
