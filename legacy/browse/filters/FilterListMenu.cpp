#include "legacy/browse/filters/FilterListMenu.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/browse/filters/ListMenu_ViewTable.h"

#include <QGridLayout>
#include <QVBoxLayout>

FilterListMenu::FilterListMenu(int pageType, QWidget *menuButton, int menuIndex)
    : QWidget(menuButton, Qt::Popup)
    , m_menuButton(menuButton)
    , m_menuIndex(menuIndex)
    , m_pageType(pageType)
{
    setFixedSize(230, 400);
    ThisWidgetCommon::SetBackgroundColor(this, 92, 180, 217, 0);
    ThisImageCommon::SetRoundedMask(this, 3);
    m_inner = new QWidget(this);
    m_inner->setFixedSize(224, 394);
    m_inner->setStyleSheet(QStringLiteral("QWidget{background:white;border: 0px solid black; border-radius: 5px;}"));
    m_list = new ListMenu_ViewTable(pageType, menuIndex);
    m_innerLayout = new QVBoxLayout(m_inner);
    ThisWidgetCommon::ZeroBoxLayout(m_innerLayout);
    m_innerLayout->addWidget(m_list);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->addWidget(m_inner, 0, 0, Qt::AlignCenter);
}

void FilterListMenu::ReloadList()
{
    m_list->start_load(0);
}

void FilterListMenu::SetAttributeId(int id)
{
    m_attributeId = id;
    m_list->SetAttributeId(id);
}
