#pragma once

#include <QWidget>

class PageCollectionsNoAlbum_ViewTable;
class QGridLayout;
class QLabel;
class SelectPagesBar;

// The collected and uploaded models that are in no album (mode 0, from the
// server) or the local catalogue of downloaded models (mode 1), paged by a
// page bar; the collections host shows it for page codes 31603 and 31604.
class MainPageCollectionsNoAlbum : public QWidget
{
    Q_OBJECT

public:
    explicit MainPageCollectionsNoAlbum(QWidget *host);

    void SetMode(int mode);
    // Page 1 again.
    void Reload();

    PageCollectionsNoAlbum_ViewTable *Grid() const { return m_grid; }
    QLabel *NoResultLabel() const { return m_noResult; }
    SelectPagesBar *PageBar() const { return m_pageBar; }

public slots:
    void slot_item_clicked(int id, QString skpUrl);
    void slot_item_Finishedloading(int _key_id, bool _is_result_ok);
    void slot_remove_collection(int _key_id);
    void slot_no_result(bool empty);
    void Slot_SelectBarNeedChange(int page, int pageCount);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QGridLayout *m_mainGrid = nullptr;
    QGridLayout *m_topGrid = nullptr;
    PageCollectionsNoAlbum_ViewTable *m_grid = nullptr;
    QLabel *m_noResult = nullptr;
    SelectPagesBar *m_pageBar = nullptr;
    QWidget *m_host = nullptr;
};
