#include "legacy/browse/MainPageModelBrowse.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/browse/BrowseModeSmall.h"
#include "legacy/browse/Ui_BrowseFrame.h"
#include "legacy/browse/filters/Ui_FilterBar.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>

MainPageModelBrowse::MainPageModelBrowse(int pageId, QWidget *kept)
    : QWidget(nullptr)
    , m_kept(kept)
    , m_pageId(pageId)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_frame = new Ui_BrowseFrame(this, pageId);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnStretch(1, 1);
    m_grid->addWidget(m_frame, 0, 1);
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, pageId);
}

void MainPageModelBrowse::ReloadAsync()
{
    m_frame->ReloadAsync();
}

BrowseModeSmall *MainPageModelBrowse::GetBrowseList() const
{
    return m_frame->GetBrowseList();
}

SelectPagesBar *MainPageModelBrowse::GetPageBar() const
{
    return m_frame->GetBrowseList()->GetPageBar();
}

Ui_FilterBar *MainPageModelBrowse::GetFilterBar() const
{
    return m_frame->GetFilterBar();
}

void MainPageModelBrowse::ReloadPage()
{
    m_frame->ReloadAsync(true);
}

void MainPageModelBrowse::ReloadList()
{
    m_frame->ReloadAsync(false);
}
