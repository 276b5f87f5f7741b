#pragma once

#include "legacy/collections/shared/ModelGridPage.h"

class PageCollectionsNoAlbum_ViewTable;
class QGridLayout;

// The collected and uploaded models that are in no album (mode 0, from the
// server) or the local catalogue of downloaded models (mode 1), paged by a
// page bar; the collections host shows it for page codes 31603 and 31604.
class MainPageCollectionsNoAlbum : public ModelGridPage
{
    Q_OBJECT

public:
    explicit MainPageCollectionsNoAlbum(QWidget *host);

    void SetMode(int mode);
    // Page 1 again.
    void Reload();

    PageCollectionsNoAlbum_ViewTable *Grid() const { return m_grid; }
    QLabel *NoResultLabel() const { return m_noResult; }

private:
    QGridLayout *m_mainGrid = nullptr;
    QGridLayout *m_topGrid = nullptr;
    PageCollectionsNoAlbum_ViewTable *m_grid = nullptr;
    QWidget *m_host = nullptr;
};
