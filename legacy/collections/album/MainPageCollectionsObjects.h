#pragma once

#include "legacy/collections/shared/AlbumModelsPage.h"

class PageCollectionsObjects_ViewTable;
class Tags_Show_List;

// One of the user's own albums: its title (edited in place), its
// description (edited through the long text box), its tags, its QR code, the
// creator's name as the link back to the album list, and a paged grid of its
// models that starts with the upload card and the album's queued uploads.
class MainPageCollectionsObjects : public AlbumModelsPage
{
    Q_OBJECT

public:
    // host: the collections page (its Slot_LoadIndexPage() gets the back link).
    explicit MainPageCollectionsObjects(QWidget *host);

    // Fills the page from the album's JSON; a text that does not parse
    // changes nothing.
    void SetAlbum(QString albumJson);
    // Page 1 of the grid again.
    void Reload();

    int AlbumId() const { return m_albumId; }
    QString AlbumTags() const { return m_tags; }
    MyQLineEdit_Switchable *TitleEditor() const { return m_title; }
    MyButtonAlphaBack *BackLink() const { return m_back; }
    PageCollectionsObjects_ViewTable *Grid() const { return m_grid; }
    Tags_Show_List *TagRow() const { return m_tagRow; }

public slots:
    void slot_ql_tags_clicked();
    void slot_ql_tags_reset(QString tags);

private:
    PageCollectionsObjects_ViewTable *m_grid = nullptr;
    Tags_Show_List *m_tagRow = nullptr;
    QWidget *m_host = nullptr;
    int m_albumId = 0;
    QString m_tags;
};
