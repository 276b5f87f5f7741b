#pragma once

#include "legacy/collections/shared/AlbumListPage.h"

class QLabel;
class TopPageIndexCollectionsAlbums_ViewTable;

// The album results of the album square's top page: the albums of the
// keyword or hot tag last chosen, ten a page, with the no-result label and
// the page bar (the album list's top strip is hidden).
class TopPageIndexCollectionsAlbums : public AlbumListPage
{
    Q_OBJECT

public:
    // parent: the top page (its Slot_LoadListPage(QString) gets the albums).
    explicit TopPageIndexCollectionsAlbums(QWidget *parent);

    // Page 1 of the current filter again.
    void Reload();
    int Creator() const { return m_creator; }
    bool FilterChanged() const { return m_filterChanged; }

    QLabel *TitleLabel() const { return m_title; }
    TopPageIndexCollectionsAlbums_ViewTable *Grid() const { return m_grid; }
    QLabel *NoResultLabel() const { return m_noResult; }
    QWidget *TopStrip() const { return m_strip; }

public slots:
    void Slot_mbtn_goto_toplist_clicked();
    void slot_recv_data(QString albumJson);
    void slot_search_keywords_changed(QString text);
    void slot_search_keywords_clicked();
    void slot_choosed_tag_changed(int id);

private:
    void ShowWholeTitle(const QString &title);

    TopPageIndexCollectionsAlbums_ViewTable *m_grid = nullptr;
    int m_creator = 0;
    bool m_filterChanged = false;
};
