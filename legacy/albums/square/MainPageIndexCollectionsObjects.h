#pragma once

#include "legacy/collections/shared/AlbumModelsPage.h"

class PageIndexCollectionsObjects_ViewTable;

// One album of another user in the album square: the links back to all
// albums and to the creator's albums, the title and description (read-only),
// the album's QR code and a paged grid of its models. A creator name that is
// a mobile number shows masked.
class MainPageIndexCollectionsObjects : public AlbumModelsPage
{
    Q_OBJECT

public:
    // parent: the page container (its Slot_LoadIndexPage(int) gets the links).
    explicit MainPageIndexCollectionsObjects(QWidget *parent);

    // Fills the page from the album's JSON; a text that does not parse
    // changes nothing.
    void LoadAlbum(QString albumJson);
    // Page 1 of the models again.
    void Reset();
    using AlbumModelsPage::SaveAlbumFields;

    int CreatorId() const { return m_creatorId; }
    MyQLineEdit_Switchable *TitleDisplay() const { return m_title; }
    MyButtonAlphaBack *BackButton() const { return m_back; }
    MyButtonAlphaBack *CreatorButton() const { return m_creator; }
    PageIndexCollectionsObjects_ViewTable *Grid() const { return m_grid; }

signals:
    void signal_LoadIndexPage(int creatorId);

public slots:
    void Slot_mbtn_return_back_clicked();
    void Slot_mbtn_other_album_clicked();

private:
    MyButtonAlphaBack *m_creator = nullptr;
    PageIndexCollectionsObjects_ViewTable *m_grid = nullptr;
    QWidget *m_parent = nullptr;
    int m_creatorId = 0;
};
