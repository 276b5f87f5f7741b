#pragma once

#include "legacy/albums/shared/PublicAlbums_ViewTable.h"

#include <atomic>

// The album grid of the album square: the recommended albums of all users
// (100 a page), or one creator's albums when the list has a creator filter.
// No "新建相册" card; the first album's JSON goes to the list for its title.
class PageIndexCollectionsAlbums_ViewTable : public PublicAlbums_ViewTable
{
    Q_OBJECT

public:
    explicit PageIndexCollectionsAlbums_ViewTable(QWidget *albumList);
    ~PageIndexCollectionsAlbums_ViewTable() override;

    // The creator filter the loads use (0: the recommended albums).
    void SetCreator(int userId) { m_creator = userId; }

protected:
    void FetchPage() override;
    QWidget *MakeCard(int position, const ListItemDataModel &item) override;

private:
    std::atomic<int> m_creator{0};
};
