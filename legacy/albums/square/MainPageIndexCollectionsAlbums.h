#pragma once

#include <QWidget>

#include <atomic>

class My_Label_Tabs;
class My_button;
class PageIndexCollectionsAlbum_SimpleTags;
class PageIndexCollectionsAlbums_ViewTable;
class QGridLayout;
class QLabel;
class SelectPagesBar;
class TopPageIndexCollections_Searcher;

// The album list of the album square: "网友相册推荐" (the recommended albums
// of all users) or "<name>的相册" (one creator's albums), a paged grid of
// album cards, a keyword box and a strip of hot tags that open the square's
// top page with the search.
class MainPageIndexCollectionsAlbums : public QWidget
{
    Q_OBJECT

public:
    // parent: the container (its Slot_LoadListPage(QString) gets the albums).
    explicit MainPageIndexCollectionsAlbums(QWidget *parent);

    // The title, page 1 again, the tag strip once.
    void Reload();
    void SetCreator(int userId);
    int Creator() const { return m_creator; }

    // The whole title; its label may show it cut, whole in the tool tip.
    QString Title() const { return m_titleText; }
    QLabel *TitleLabel() const { return m_title; }
    My_Label_Tabs *TabLabel() const { return m_tabs; }
    My_button *AllAlbumsButton() const { return m_allAlbums; }
    PageIndexCollectionsAlbums_ViewTable *Grid() const { return m_grid; }
    QLabel *NoResultLabel() const { return m_noResult; }
    SelectPagesBar *PageBar() const { return m_pageBar; }
    TopPageIndexCollections_Searcher *Searcher() const { return m_searcher; }
    PageIndexCollectionsAlbum_SimpleTags *TagStrip() const { return m_tags; }

signals:
    void signal_LoadListPage(QString albumJson);
    void signals_no_result(bool empty);

public slots:
    void slot_my_item_clicked(int id, QString albumJson);
    void slot_no_result(bool is_no_result);
    void slot_album_delete(int _id);
    void Slot_SelectBarNeedChange(int page, int pageCount);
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

    QGridLayout *m_pageGrid = nullptr;
    QGridLayout *m_stripGrid = nullptr;
    QWidget *m_strip = nullptr;
    QLabel *m_title = nullptr;
    My_Label_Tabs *m_tabs = nullptr;
    My_button *m_allAlbums = nullptr;
    PageIndexCollectionsAlbums_ViewTable *m_grid = nullptr;
    QLabel *m_noResult = nullptr;
    SelectPagesBar *m_pageBar = nullptr;
    TopPageIndexCollections_Searcher *m_searcher = nullptr;
    PageIndexCollectionsAlbum_SimpleTags *m_tags = nullptr;
    QWidget *m_parent = nullptr;
    int m_creator = 0;
    QString m_titleText;
};
