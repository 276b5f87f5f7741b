/*
 * Passes reloads and lookups on to the one browse frame made in the constructor. The page bar is
 * reached through the frame's card list, the filter bar from the frame itself.
 */
#include "legacy/browse/BrowseFramePage.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/browse/BrowseModeSmall.h"
#include "legacy/browse/Ui_BrowseFrame.h"
#include "legacy/browse/filters/Ui_FilterBar.h"

#include <QGridLayout>

BrowseFramePage::BrowseFramePage(int pageType) : QWidget(nullptr)
{
    // The methods below use m_frame without a null test, so it is made here; placing it in the
    // grid is left to the derived page.
    m_frame = new Ui_BrowseFrame(this, pageType);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnStretch(1, 1);
}

void BrowseFramePage::ReloadAsync()
{
    m_frame->ReloadAsync();
}

BrowseModeSmall *BrowseFramePage::GetBrowseList() const
{
    return m_frame->GetBrowseList();
}

SelectPagesBar *BrowseFramePage::GetPageBar() const
{
    return m_frame->GetBrowseList()->GetPageBar();
}

Ui_FilterBar *BrowseFramePage::GetFilterBar() const
{
    return m_frame->GetFilterBar();
}

void BrowseFramePage::ReloadPage()
{
    m_frame->ReloadAsync(true);
}

void BrowseFramePage::ReloadList()
{
    m_frame->ReloadAsync(false);
}
