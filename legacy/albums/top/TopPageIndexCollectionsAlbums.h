#pragma once

#include <QWidget>

class My_Label_Tabs;
class My_button;
class QGridLayout;
class QLabel;
class SelectPagesBar;
class TopPageIndexCollectionsAlbums_ViewTable;

// The album results of the album square's top page: the albums of the
// keyword or hot tag last chosen, ten a page, with the no-result label and
// the page bar (the album list's top strip is hidden).
class TopPageIndexCollectionsAlbums : public QWidget
{
    Q_OBJECT

public:
    // parent: the top page (its Slot_LoadListPage(QString) gets the albums).
    explicit TopPageIndexCollectionsAlbums(QWidget *parent);

    // Page 1 of the current filter again.
    void Reload();
    int Creator() const { return m_creator; }
    bool FilterChanged() const { return m_filterChanged; }

    QLabel *TitleLabel() const { return m_title; }
    TopPageIndexCollectionsAlbums_ViewTable *Grid() const { return m_grid; }
    QLabel *NoResultLabel() const { return m_noResult; }
    SelectPagesBar *PageBar() const { return m_pageBar; }
    QWidget *TopStrip() const { return m_strip; }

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
    void slot_search_keywords_changed(QString text);
    void slot_search_keywords_clicked();
    void slot_choosed_tag_changed(int id);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QGridLayout *m_pageGrid = nullptr;
    QGridLayout *m_stripGrid = nullptr;
    QWidget *m_strip = nullptr;
    QLabel *m_title = nullptr;
    My_Label_Tabs *m_tabs = nullptr;
    My_button *m_allAlbums = nullptr;
    TopPageIndexCollectionsAlbums_ViewTable *m_grid = nullptr;
    QLabel *m_noResult = nullptr;
    SelectPagesBar *m_pageBar = nullptr;
    QWidget *m_parent = nullptr;
    int m_creator = 0;
    bool m_filterChanged = false;
};
