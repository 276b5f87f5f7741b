#pragma once

#include "legacy/collections/shared/AlbumListPage.h"

class My_Label_Tabs;
class PageIndexCollectionsAlbum_SimpleTags;
class PageIndexCollectionsAlbums_ViewTable;
class QLabel;
class TopPageIndexCollections_Searcher;

// The album list of the album square: "网友相册推荐" (the recommended albums
// of all users) or "<name>的相册" (one creator's albums), a paged grid of
// album cards, a keyword box and a strip of hot tags that open the square's
// top page with the search.
class MainPageIndexCollectionsAlbums : public AlbumListPage
{
    Q_OBJECT

public:
    // parent: the container (its Slot_LoadListPage(QString) gets the albums).
    explicit MainPageIndexCollectionsAlbums(QWidget *parent);

    // The title, page 1 again, the tag strip once.
    void Reload();
    void SetCreator(int userId);
    int Creator() const { return m_creator; }

    // The whole title; its label shows it whole unless no room is left
    // before the all-albums button (then cut, whole in the tool tip).
    QString Title() const { return m_titleText; }
    QLabel *TitleLabel() const { return m_title; }
    My_Label_Tabs *TabLabel() const { return m_tabs; }
    PageIndexCollectionsAlbums_ViewTable *Grid() const { return m_grid; }
    QLabel *NoResultLabel() const { return m_noResult; }
    TopPageIndexCollections_Searcher *Searcher() const { return m_searcher; }
    PageIndexCollectionsAlbum_SimpleTags *TagStrip() const { return m_tags; }

public slots:
    void Slot_SelectBarNeedChange(int page, int pageCount) override;
    void Slot_mbtn_goto_toplist_clicked();
    void slot_recv_data(QString albumJson);
    void slot_search_keywords_clicked();
    void slot_tag_item_clicked(int id);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The strip is built from the driver's hot tags once there are any.
    void BuildTagStripWhenTagsKnown();
    void ShowTitle(const QString &title);
    // The keyword box and the tag strip after the title.
    void PlaceTopRow();

    PageIndexCollectionsAlbums_ViewTable *m_grid = nullptr;
    TopPageIndexCollections_Searcher *m_searcher = nullptr;
    PageIndexCollectionsAlbum_SimpleTags *m_tags = nullptr;
    int m_creator = 0;
};
