/*
 * Swaps two inner pages so that a new category level can load on one while the other leaves the
 * screen. Level changes arrive from the process-wide relay, are filtered by page id and end in
 * slot_menu_change, which exchanges the pages' roles and starts the slide. The constructor loads
 * nothing, so a title appears first after ReloadCurrentPage or a level change.
 */
#include "legacy/bars/SideMemuSortBar.h"

#include "app/MMSCMibSingleton.h"
#include "legacy/bars/SortBarInnerPage.h"
#include "legacy/bars/SideMenuHubRelay.h"

#include <QPropertyAnimation>

SideMemuSortBar::SideMemuSortBar(QWidget *parent, int pageId)
    : QWidget(parent)
    , m_parent(parent)
    , m_pageId(pageId)
{
    setAutoFillBackground(true);
    setFixedWidth(MenuWidth);
    m_pageA = new SortBarInnerPage(pageId, this);
    m_pageB = new SortBarInnerPage(pageId, this);
    m_pageA->setGeometry(0, 0, m_width, m_height);
    m_pageB->hide();
    m_state = 1;
    m_current = m_pageA;
    m_other = m_pageB;
    connect(SideMenuHubRelay::instance(), &SideMenuHubRelay::signal_sort_bar_menu_change, this,
            &SideMemuSortBar::slot_hub_menu_change);
}

void SideMemuSortBar::ReloadCurrentPage(QString title)
{
    m_current->ShowPage(title, false);
}

void SideMemuSortBar::slot_menu_change(QString _page_title, bool _can_back)
{
    // State 1 means page A is current, so B comes in and the state becomes 2. The page whose row
    // was clicked is thus not the one reloaded while that row's signal is still being delivered.
    SortBarInnerPage *incoming = m_state == 1 ? m_pageB : m_pageA;
    SortBarInnerPage *outgoing = m_state == 1 ? m_pageA : m_pageB;
    m_state = m_state == 1 ? 2 : 1;
    m_current = incoming;
    m_other = outgoing;
    incoming->ShowPage(_page_title, _can_back);
    // Starts at x = 190, just past the right edge, and ends at x = 0.
    const QRect start(m_width, 0, m_width, m_height);
    incoming->setGeometry(start);
    incoming->show();
    incoming->raise();
    // Owned by the page it moves: a menu closed while its page slides in takes
    // the animation with it (otherwise it stays with the animation timer).
    auto *slide = new QPropertyAnimation(incoming, "geometry", incoming);
    slide->setDuration(SlideMs);
    slide->setStartValue(start);
    slide->setEndValue(QRect(0, 0, m_width, m_height));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    outgoing->hide();
}

void SideMemuSortBar::slot_hub_menu_change(int pageId, QString title, bool canBack)
{
    if (pageId == m_pageId)
        slot_menu_change(title, canBack);
}
