#pragma once

#include "data/net/StringMap.h"
#include "legacy/albums/shared/PublicAlbums_ViewTable.h"

#include <QMutex>

// The album search results of the album square's top page, ten a page: the
// albums of one keyword ("keywords") or of one hot tag ("tag"); the filter
// holds at most one of them.
class TopPageIndexCollectionsAlbums_ViewTable : public PublicAlbums_ViewTable
{
    Q_OBJECT

public:
    explicit TopPageIndexCollectionsAlbums_ViewTable(QWidget *albumList);
    ~TopPageIndexCollectionsAlbums_ViewTable() override;

    // A different keyword replaces the filter: true. The same: false.
    bool SetKeyword(QString keyword);
    // A different tag id replaces the filter: true. The same: false.
    bool SetTag(int tagId);
    StringMap Filters();

protected:
    void FetchPage() override;
    QWidget *MakeCard(int position, const ListItemDataModel &item) override;

private:
    StringMap m_filters;
    QMutex m_filtersMutex;
};
