#include "legacy/browse/Ui_BrowseFrame.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/browse/BrowseModeSmall.h"
#include "legacy/browse/filters/Ui_FilterBar.h"

#include <QGridLayout>

Ui_BrowseFrame::Ui_BrowseFrame(QWidget *parent, int pageType)
    : QWidget(nullptr)
    , m_parent(parent)
    , m_pageType(pageType)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_list = new BrowseModeSmall(this, pageType);
    m_filterBar = new Ui_FilterBar(this, pageType);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->addWidget(m_filterBar, 0, 0);
    m_grid->setRowStretch(0, 0);
    m_grid->addWidget(m_list, 1, 0);
    m_grid->setRowStretch(1, 1);
}

void Ui_BrowseFrame::ReloadAsync(bool fresh)
{
    m_list->ReloadAsync(fresh);
}
