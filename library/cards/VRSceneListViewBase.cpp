/*
 * Frames a card grid with its no-result picture and page bar, and turns signals from cards and
 * search fields into loads of that grid. SetView must run first: it sets the view through
 * PlaceView and fills the two setter functions that the search slots call. Keywords are handed
 * over as they change but load on the search click, while a tag loads at once.
 */
#include "library/cards/VRSceneListViewBase.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "library/cards/VRSceneListViewBase_ViewTable.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"

#include <QGridLayout>

VRSceneListViewBase::VRSceneListViewBase(QWidget *parent)
    : PagedListFrame(parent, BarAlongBottomRaised), m_owner(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_innerGrid = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_innerGrid);
    // Column 0 is a fixed 5px strip at the left; column 1 takes the remaining width.
    m_innerGrid->setColumnMinimumWidth(0, 5);
    m_innerGrid->setColumnStretch(1, 1);
    m_grid->addLayout(m_innerGrid, 0, 0);
}

void VRSceneListViewBase::PlaceView(VRSceneListViewBase_ViewTable *view)
{
    m_view = view;
    m_noResult = AddNoResult(true);
    AddPageBar(true);
    PlaceListAboveBottomBar(m_grid, m_view);
}

void VRSceneListViewBase::Reload()
{
    m_view->ReloadFromFirstPage();
}

void VRSceneListViewBase::slot_my_item_clicked(int id, QString json)
{
    // Set before either branch, so whoever hears the signal or overrides NewAlbumClicked finds the
    // id in the cache, 0 for a new album.
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetCurrentAlbumId(id);
    if (id != 0)
        emit signal_LoadListPage(json);
    else
        NewAlbumClicked();
}

void VRSceneListViewBase::slot_album_delete(int)
{
    // Nothing here lists albums.
}

void VRSceneListViewBase::Slot_mbtn_goto_toplist_clicked()
{
    // In album mode the button first leads back to the list's first page; outside it, the derived
    // list's ShowTopList decides.
    if (m_albumMode) {
        m_albumMode = false;
        m_view->ReloadFromFirstPage();
        return;
    }
    ShowTopList();
}

void VRSceneListViewBase::slot_recv_data(QString json)
{
    if (!m_albumMode)
        return;
    Json::Value album;
    ThisJsonCommon::Parse(json.toStdString(), &album);
}

void VRSceneListViewBase::slot_search_keywords_changed(QString keywords)
{
    // Remembers what the view answered for the latest text only; no load starts here. Calling this
    // before SetView would throw, as the function is still empty.
    m_keywordsChanged = m_setKeywords(keywords);
}

void VRSceneListViewBase::slot_search_keywords_clicked()
{
    if (m_keywordsChanged)
        m_view->start_load(0);
}

void VRSceneListViewBase::slot_choosed_tag_changed(int tag)
{
    // The tag is handed to the view in the condition itself; a false answer saves the load.
    if (m_setTag(tag))
        m_view->start_load(0);
}
