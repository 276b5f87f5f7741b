#include "legacy/browse/MainPageTextureBrowse.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/browse/BrowseModeSmall.h"
#include "legacy/browse/Ui_BrowseFrame.h"
#include "legacy/browse/filters/Ui_FilterBar.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>

MainPageTextureBrowse::MainPageTextureBrowse(int kept)
    : QWidget(nullptr)
    , m_kept(kept)
{
    setAutoFillBackground(true);
    m_sideBar = new QWidget(this);
    m_sideBar->setMinimumWidth(160);
    m_frame = new Ui_BrowseFrame(this, 2);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnMinimumWidth(0, 160);
    m_grid->setColumnStretch(1, 1);
    m_grid->addWidget(m_sideBar, 0, 0);
    m_grid->addWidget(m_frame, 0, 1);
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, 302);
}

void MainPageTextureBrowse::SetSideBar(QWidget *menu)
{
    if (!menu || menu == m_sideBar)
        return;
    m_grid->replaceWidget(m_sideBar, menu);
    m_sideBar->deleteLater();
    m_sideBar = menu;
}

void MainPageTextureBrowse::ReloadAsync()
{
    m_frame->ReloadAsync();
}

BrowseModeSmall *MainPageTextureBrowse::GetBrowseList() const
{
    return m_frame->GetBrowseList();
}

SelectPagesBar *MainPageTextureBrowse::GetPageBar() const
{
    return m_frame->GetBrowseList()->GetPageBar();
}

Ui_FilterBar *MainPageTextureBrowse::GetFilterBar() const
{
    return m_frame->GetFilterBar();
}

void MainPageTextureBrowse::ReloadPage()
{
    m_frame->ReloadAsync(true);
}

void MainPageTextureBrowse::ReloadList()
{
    m_frame->ReloadAsync(false);
}
