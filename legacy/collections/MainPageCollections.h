#pragma once

#include <QWidget>

class MainPageCollectionsIndex;
class MainPageCollectionsNoAlbum;
class MainPageCollectionsObjects;
class QGridLayout;

// The user's collections (UI id 316): the album list, one album's models and
// the collected models in no album, one of them shown at a time by page code.
class MainPageCollections : public QWidget
{
    Q_OBJECT

public:
    explicit MainPageCollections(QWidget *parent);

    int CurrentCode() const { return m_code; }
    MainPageCollectionsIndex *IndexPage() const { return m_index; }
    MainPageCollectionsObjects *ObjectsPage() const { return m_objects; }
    MainPageCollectionsNoAlbum *NoAlbumPage() const { return m_noAlbum; }

public slots:
    // 31601 albums, 31602 one album, 31603 collected in no album, 31604 the
    // local catalogue; any other code is only remembered. Returns code - 31601.
    int SwitchPage(int code);
    void Slot_LoadIndexPage();
    void Slot_LoadListPage(QString _txt);
    void slot_item_Finishedloading(int _key_id, bool _is_result_ok);

private:
    void ShowOnly(QWidget *page);

    QGridLayout *m_grid = nullptr;
    MainPageCollectionsIndex *m_index = nullptr;
    MainPageCollectionsObjects *m_objects = nullptr;
    MainPageCollectionsNoAlbum *m_noAlbum = nullptr;
    QWidget *m_parent = nullptr;
    int m_code = 31602;
};
