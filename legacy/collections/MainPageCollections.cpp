/*
 * Hosts the collections pages in one grid cell and shows one of them at a time by numeric page
 * code. SwitchPage is the centre: it remembers the code, reloads the matching page and makes it
 * the visible one. The two load slots end in SwitchPage, and the remembered code later decides
 * which page hears that an item has finished loading.
 */
#include "legacy/collections/MainPageCollections.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/collections/MainPageCollectionsIndex.h"
#include "legacy/collections/MainPageCollectionsNoAlbum.h"
#include "legacy/collections/album/MainPageCollectionsObjects.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>

MainPageCollections::MainPageCollections(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
{
    // All three pages go into cell (0, 0), so visibility alone decides which one is seen.
    // Registration under id 316 comes last, when the pages already exist.
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_index = new MainPageCollectionsIndex(this);
    m_objects = new MainPageCollectionsObjects(this);
    m_noAlbum = new MainPageCollectionsNoAlbum(this);
    m_grid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    setLayout(m_grid);
    m_grid->addWidget(m_index, 0, 0);
    m_grid->addWidget(m_objects, 0, 0);
    m_grid->addWidget(m_noAlbum, 0, 0);
    m_objects->hide();
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, 316);
}

void MainPageCollections::ShowOnly(QWidget *page)
{
    for (QWidget *each : {static_cast<QWidget *>(m_index), static_cast<QWidget *>(m_objects),
                          static_cast<QWidget *>(m_noAlbum)})
        each->setVisible(each == page);
}

int MainPageCollections::SwitchPage(int code)
{
    // Stored before the switch, so even an unknown code replaces the old one: the visible page
    // stays, but finished-loading notices are no longer passed to it.
    m_code = code;
    switch (code) {
    case 31601:
        m_index->Reload();
        ShowOnly(m_index);
        break;
    case 31602:
        m_objects->Reload();
        ShowOnly(m_objects);
        break;
    case 31603:
    case 31604:
        // Both codes share one widget, so the mode has to be set before Reload for the grid to
        // reset under the new one. Code 31604 gives mode 1 and a return value of 3.
        m_noAlbum->SetMode(code == 31603 ? 0 : 1);
        m_noAlbum->Reload();
        ShowOnly(m_noAlbum);
        break;
    default:
        break;
    }
    return code - 31601;
}

void MainPageCollections::Slot_LoadIndexPage()
{
    SwitchPage(31601);
}

void MainPageCollections::Slot_LoadListPage(QString _txt)
{
    // The album is filled in before the page is shown. If the text does not parse, the page still
    // opens, with the album it held before.
    m_objects->SetAlbum(_txt);
    SwitchPage(31602);
}

void MainPageCollections::slot_item_Finishedloading(int _key_id, bool _is_result_ok)
{
    // The local catalogue (31604) shows files already on disk: nothing to finish.
    if (m_code == 31602)
        m_objects->slot_item_Finishedloading(_key_id, _is_result_ok);
    else if (m_code == 31603)
        m_noAlbum->slot_item_Finishedloading(_key_id, _is_result_ok);
}
