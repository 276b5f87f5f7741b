#pragma once

#include "legacy/browse/BrowseModeSmall_ViewTable.h"

#include <atomic>
#include <memory>

class ListPageDriver;

// The grid of the not-in-album page: mode 0 lists the user's models that are
// in none of the albums (from the server, with a delete-from-server button),
// mode 1 the local catalogue of downloaded models through a list-page driver
// of its own (140 a page).
class PageCollectionsNoAlbum_ViewTable : public BrowseModeSmall_ViewTable
{
    Q_OBJECT

public:
    PageCollectionsNoAlbum_ViewTable(QWidget *page, int unused = 0);
    ~PageCollectionsNoAlbum_ViewTable() override;

    void SetMode(int mode);
    int Mode() const { return m_mode; }
    // Page 1, the cards cleared, a load.
    void Reset();
    int CurrentPage() const { return m_currentPage; }
    ListPageDriver *PageDriver()
    {
        QMutexLocker lock(&m_driverMutex);
        return m_driver.get();
    }

    void load_data(int arg) override;

public slots:
    void Slot_SelectPageChanged(int _type, int _page);
    void slot_remove_skp(QWidget *card);
    void slot_collected_succ(QWidget *card);

protected:
    void CreateRow(int key, const ShowItemDataModel &item, bool picturesRequested) override;

private:
    // Worker thread, released from the table: the page into rows.
    static void LoadServerPage(QMap<int, ShowItemDataModel> &rows, int &pageCount, int page);
    static void LoadLocalPage(ListPageDriver *driver, QMap<int, ShowItemDataModel> &rows, int *first,
                              int &pageCount, int &page);

    std::atomic<int> m_currentPage{1};
    std::atomic<int> m_mode{0};
    // Made on the first local load, kept for later ones; shared with a load
    // that may outlive the grid.
    std::shared_ptr<ListPageDriver> m_driver;
    QMutex m_driverMutex;
};
