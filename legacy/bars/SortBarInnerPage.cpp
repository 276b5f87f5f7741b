/*
 * Puts a title bar over a category list and refreshes both through ShowPage. The entries are not
 * passed in: the list fetches them by page id when it builds its rows, so the hub must already be
 * at the new level when ShowPage is called. A back click takes the other direction, gaining the
 * page id on its way to the relay, and the page changes nothing itself until the new level is
 * announced.
 */
#include "legacy/bars/SortBarInnerPage.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/bars/SortBarInnerPage_ViewTable.h"
#include "legacy/bars/SideMenuHubRelay.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>
#include <QLabel>

SortBarInnerPage::SortBarInnerPage(int pageId, QWidget *menu)
    : QWidget(menu)
    , m_menu(menu)
    , m_pageId(pageId)
{
    setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_titlePanel = new QWidget(this);
    m_titlePanel->setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundPixmap(m_titlePanel, ":/images/voq/menu_title.png", 0, false);
    m_title = new QLabel(m_titlePanel);
    m_title->setTextFormat(Qt::PlainText);  // a category's name, from the server
    m_title->setFixedHeight(32);
    m_title->setAlignment(Qt::AlignVCenter);
    m_title->setStyleSheet("color:black;font:18px;");
    m_back = new My_button(1, m_titlePanel);
    m_back->setImage(":/images/voq/common/icon_can_back.png");
    m_back->hide();
    // Created without a parent; adding it to m_grid below makes this page its parent and owner.
    m_list = new SortBarInnerPage_ViewTable(pageId);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(0, 0);
    m_grid->setRowMinimumHeight(0, 40);
    m_grid->setRowStretch(1, 1);
    m_grid->addWidget(m_titlePanel, 0, 0);
    m_grid->addWidget(m_list, 1, 0);

    m_titleGrid = new QGridLayout(m_titlePanel);
    ThisWidgetCommon::ZeroGridLayout(m_titleGrid);
    // Column 1 has no minimum width, so a hidden back button takes no room. The title is then
    // centred in what the side columns leave: 190 - 20 - 40 = 130 px, if the layout adds no
    // margins or spacing.
    m_titleGrid->setColumnStretch(0, 0);
    m_titleGrid->setColumnMinimumWidth(0, 20);
    m_titleGrid->setColumnStretch(1, 0);
    m_titleGrid->setColumnStretch(2, 1);
    m_titleGrid->setColumnStretch(3, 0);
    m_titleGrid->setColumnMinimumWidth(3, 40);
    m_titleGrid->addWidget(m_back, 0, 1, Qt::AlignRight);
    m_titleGrid->addWidget(m_title, 0, 2, Qt::AlignCenter);

    connect(m_back, &My_button::clicked, this, &SortBarInnerPage::slot_btn_back_clicked);
    connect(this, &SortBarInnerPage::signal_do_back, SideMenuHubRelay::instance(),
            &SideMenuHubRelay::Slot_SortBarInner_MenuBackClick);
}

void SortBarInnerPage::ShowPage(QString title, bool canGoBack)
{
    m_title->setText(title);
    m_back->setVisible(canGoBack);
    m_list->start_load(0);
}

void SortBarInnerPage::slot_btn_back_clicked()
{
    emit signal_do_back(m_pageId);
}
