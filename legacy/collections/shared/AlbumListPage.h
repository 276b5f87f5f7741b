#pragma once

#include "widgets/lists/paging/PagedListFrame.h"

#include <QWidget>

class My_Label_Tabs;
class My_button;
class PageCollectionsIndex_ViewTable;
class QGridLayout;
class QLabel;

// A page of album cards: a strip along the top (a tab label), the paged card
// grid with its no-result text in its place, the all-albums button and the
// page bar. The user's own albums, the album square's album list and its top
// page's results are this page. A click on an album opens it (the "新建相册"
// card opens the new-album form); an album's delete button deletes it.
class AlbumListPage : public PagedListFrame
{
    Q_OBJECT

public:
    My_button *AllAlbumsButton() const { return m_allAlbums; }

signals:
    void signal_LoadListPage(QString albumJson);
    void signals_no_result(bool empty);

public slots:
    void slot_my_item_clicked(int id, QString albumJson);
    void slot_album_delete(int _id);

private:
    QGridLayout *m_pageGrid = nullptr;
    QGridLayout *m_stripGrid = nullptr;
    PageCollectionsIndex_ViewTable *m_listGrid = nullptr;
    QWidget *const m_parent;

protected:
    // parent: the container (its Slot_LoadListPage(QString), when it has
    // one, gets the albums opened).
    explicit AlbumListPage(QWidget *parent);

    // The top strip with its tab label; a strip height of 0 leaves the
    // strip's height to the page grid.
    void BuildStrip(const QString &tabText, int stripHeight, bool tabShown);
    // The no-result text in the grid's place and the page grid: the strip
    // (its row at least firstRowHeight high), the grid, the page bar's row.
    void LayOut(PageCollectionsIndex_ViewTable *grid, const QString &noResultText, int firstRowHeight);
    // The all-albums button in the top right corner of holder.
    void AddAllAlbumsButton(QWidget *holder);
    // The page bar along the bottom edge, and the grid's and the container's
    // connections.
    void AddPageBar();
    // The masked creator's name of an album's JSON; false when the text does
    // not parse.
    static bool CreatorName(const QString &albumJson, QString *name);
    // The title label at (50, 25) of holder, 28 high.
    void AddTitle(QWidget *holder);
    // The title, its label as wide as the text: whole up to maxWidth, past
    // that cut with the whole in its tool tip.
    void ShowTitle(const QString &title, int maxWidth);

    void resizeEvent(QResizeEvent *event) override;

    QWidget *m_strip = nullptr;
    QLabel *m_title = nullptr;
    QString m_titleText;
    My_Label_Tabs *m_tabs = nullptr;
    My_button *m_allAlbums = nullptr;
    QLabel *m_noResult = nullptr;
};
