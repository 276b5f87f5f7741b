#pragma once

#include "widgets/lists/paging/PagedListFrame.h"

#include <QString>
#include <QWidget>

#include <functional>

class QGridLayout;
class Ui_ShowNoResult;
class VRSceneListViewBase_ViewTable;

// The owner of a paged scene card grid (a VRSceneListViewBase_ViewTable): the
// view, the no-result picture over an empty page and the page bar under it,
// the paging between them, and the album and search slots the cards and the
// page reach by name. A derived list makes its own view and connects what
// only it hears.
class VRSceneListViewBase : public PagedListFrame
{
    Q_OBJECT

public:
    // The first page again.
    void Reload();

    Ui_ShowNoResult *NoResult() const { return m_noResult; }

signals:
    void signal_LoadListPage(QString json);
    void signals_no_result(bool empty);

public slots:
    void slot_my_item_clicked(int id, QString json);
    virtual void slot_album_delete(int id);
    void Slot_mbtn_goto_toplist_clicked();
    void slot_recv_data(QString json);
    void slot_search_keywords_changed(QString keywords);
    void slot_search_keywords_clicked();
    void slot_choosed_tag_changed(int tag);

protected:
    explicit VRSceneListViewBase(QWidget *parent);

    // Lays out the view made with this list as its owner, adds the no-result
    // picture and the page bar, and connects the paging.
    template <class View>
    void SetView(View *view)
    {
        PlaceView(view);
        connect(view, &View::signal_send_data, this, &VRSceneListViewBase::slot_recv_data, Qt::QueuedConnection);
        ConnectPaging(view);
        m_setKeywords = [view](const QString &keywords) { return view->SetKeywords(keywords); };
        m_setTag = [view](int tag) { return view->SetTag(tag); };
    }

    // The new-album card (id 0) was clicked.
    virtual void NewAlbumClicked() {}
    // The top-list button outside the album mode.
    virtual void ShowTopList() {}

private:
    void PlaceView(VRSceneListViewBase_ViewTable *view);

    QWidget *m_owner = nullptr;
    QGridLayout *m_grid = nullptr;
    QGridLayout *m_innerGrid = nullptr;
    VRSceneListViewBase_ViewTable *m_view = nullptr;
    Ui_ShowNoResult *m_noResult = nullptr;
    bool m_albumMode = false;
    bool m_keywordsChanged = false;
    std::function<bool(const QString &)> m_setKeywords;
    std::function<bool(int)> m_setTag;
};
