/*
 * Holds two forms in one grid cell and shows one at a time. A derived constructor must call
 * Assemble first, since page switching uses the callbacks it stores. SwitchPage refreshes a page
 * before showing it and records it as current; the forms reach it through slot_sub_page_switched.
 */
#include "legacy/collections/forms/MainPageCollectionsSubFormsBase.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/collections/forms/MainPageCollections_GatherForm.h"

#include <QGridLayout>

MainPageCollectionsSubFormsBase::MainPageCollectionsSubFormsBase(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
{
    setFixedSize(500, 300);
    ThisWidgetCommon::SetBackgroundColor(this, 253, 253, 253, 0);
}

void MainPageCollectionsSubFormsBase::Stack(MainPageCollections_GatherForm *gather, QWidget *second)
{
    m_gather = gather;
    m_second = second;
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->addWidget(m_gather, 0, 0);
    m_grid->addWidget(m_second, 0, 0);
    m_second->hide();
}

void MainPageCollectionsSubFormsBase::ShowPage(int type)
{
    // ShowPage(0) reopens the page recorded last and leaves the second form's opened-directly flag
    // unchanged.
    if (type > 0) {
        m_page = type;
        m_openSecondDirectly(type == 2);
    }
    SwitchPage(m_page);
    show();
}

void MainPageCollectionsSubFormsBase::SwitchPage(int page)
{
    if (page == 1) {
        m_gather->Reload();
        m_gather->show();
        m_second->hide();
    } else if (page == 2) {
        m_resetSecond();
        m_gather->hide();
        m_second->show();
    } else {
        return;
    }
    m_page = page;
}

void MainPageCollectionsSubFormsBase::slot_mbtn_close_clicked()
{
    hide();
}

void MainPageCollectionsSubFormsBase::slot_sub_page_switched(int page)
{
    SwitchPage(page);
}
