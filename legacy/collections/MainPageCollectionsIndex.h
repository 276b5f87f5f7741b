#pragma once

#include <QWidget>

class My_Label_Tabs;
class My_button;
class PageCollectionsIndex_ViewTable;
class QGridLayout;
class QLabel;
class SelectPagesBar;

// "我的相册": the signed-in user's albums as a paged card grid, the
// "新建相册" card first, a delete button on each album, an all-albums button
// and a page bar. The collections host shows it for page code 31601.
class MainPageCollectionsIndex : public QWidget
{
    Q_OBJECT

public:
    explicit MainPageCollectionsIndex(QWidget *host);

    // Page 1 of the albums again.
    void Reload();

    PageCollectionsIndex_ViewTable *Grid() const { return m_grid; }
    QLabel *HintLabel() const { return m_hint; }
    SelectPagesBar *PageBar() const { return m_pageBar; }
    My_button *AllAlbumsButton() const { return m_allAlbums; }

signals:
    void signal_LoadListPage(QString albumJson);
    void signals_no_result(bool);

public slots:
    void slot_my_item_clicked(int id, QString albumJson);
    void slot_no_result(bool is_no_result);
    void slot_album_delete(int _id);
    void Slot_SelectBarNeedChange(int page, int pageCount);
    void Slot_mbtn_goto_toplist_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QGridLayout *m_mainGrid = nullptr;
    QGridLayout *m_stripGrid = nullptr;
    QWidget *m_titleStrip = nullptr;
    My_Label_Tabs *m_tabs = nullptr;
    My_button *m_allAlbums = nullptr;
    PageCollectionsIndex_ViewTable *m_grid = nullptr;
    QLabel *m_hint = nullptr;
    SelectPagesBar *m_pageBar = nullptr;
    QWidget *m_host = nullptr;
};
