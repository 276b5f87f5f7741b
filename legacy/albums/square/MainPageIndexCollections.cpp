/*
 * Keeps the album list and the models page in one grid cell and shows one of them at a time. The
 * slots prepare the target page first and then call ShowView(), which starts its load and swaps
 * the two. The signed-in user's own id is not listed here but switches the tab through
 * UiDriverManager.
 */
#include "legacy/albums/square/MainPageIndexCollections.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "legacy/albums/square/MainPageIndexCollectionsAlbums.h"
#include "legacy/albums/square/MainPageIndexCollectionsObjects.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>

MainPageIndexCollections::MainPageIndexCollections(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, 300);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_albums = new MainPageIndexCollectionsAlbums(this);
    m_objects = new MainPageIndexCollectionsObjects(this);
    // Both pages share cell (0, 0), so one has to be hidden; the album list is the one seen first.
    m_objects->hide();
    m_grid->addWidget(m_albums, 0, 0);
    m_grid->addWidget(m_objects, 0, 0);
}

void MainPageIndexCollections::ShowView(int code)
{
    if (code == ViewAlbums) {
        m_albums->Reload();
        m_albums->show();
        m_objects->hide();
    } else if (code == ViewAlbumModels) {
        m_objects->Reset();
        m_albums->hide();
        m_objects->show();
    }
}

void MainPageIndexCollections::ShowAllAlbums()
{
    Slot_LoadIndexPage(0);
}

void MainPageIndexCollections::Slot_LoadIndexPage(int _creater_id)
{
    // 0 stands for all users and is tested first, so it lists all albums even if the driver's user
    // id is 0 as well.
    if (_creater_id != 0 && _creater_id == MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId()) {
        MMSCMibSingleton<UiDriverManager>::instance()->Slot_TopBar_TabNavigation_Switch(316);
        return;
    }
    // The creator goes in before ShowView(), whose Reload() takes its title and filter from it.
    m_albums->SetCreator(_creater_id);
    ShowView(ViewAlbums);
}

void MainPageIndexCollections::Slot_LoadListPage(QString _txt)
{
    // The page gets its album first, so that the Reset() in ShowView() starts the grid after the
    // album has changed.
    m_objects->LoadAlbum(_txt);
    ShowView(ViewAlbumModels);
}

void MainPageIndexCollections::slot_item_Finishedloading(int _key_id, bool _is_result_ok)
{
    m_objects->slot_item_Finishedloading(_key_id, _is_result_ok);
}
