#pragma once

#include <QWidget>

class MainPageIndexCollectionsAlbums;
class MainPageIndexCollectionsObjects;
class QGridLayout;

// The public album square (UI id 300): the album list and, in its place
// when an album is opened, that album's models page.
class MainPageIndexCollections : public QWidget
{
    Q_OBJECT

public:
    enum { ViewAlbums = 31601, ViewAlbumModels = 31602 };

    explicit MainPageIndexCollections(QWidget *parent);

    // ViewAlbums: the list reloaded and shown; ViewAlbumModels: the models
    // page from its first page; other codes nothing.
    void ShowView(int code);
    void ShowAllAlbums();

    MainPageIndexCollectionsAlbums *Albums() const { return m_albums; }
    MainPageIndexCollectionsObjects *Objects() const { return m_objects; }

public slots:
    // The signed-in user's own id goes to the user's collections page (316)
    // instead; any other id (0: all users) lists that creator's albums.
    void Slot_LoadIndexPage(int _creater_id);
    void Slot_LoadListPage(QString _txt);
    void slot_item_Finishedloading(int _key_id, bool _is_result_ok);

private:
    QGridLayout *m_grid = nullptr;
    MainPageIndexCollectionsAlbums *m_albums = nullptr;
    MainPageIndexCollectionsObjects *m_objects = nullptr;
    QWidget *m_parent = nullptr;
};
