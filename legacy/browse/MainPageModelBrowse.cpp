#include "legacy/browse/MainPageModelBrowse.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/browse/Ui_BrowseFrame.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>

MainPageModelBrowse::MainPageModelBrowse(int pageId, QWidget *kept)
    : BrowseFramePage(pageId)
    , m_kept(kept)
    , m_pageId(pageId)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_grid->addWidget(m_frame, 0, 1);
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, pageId);
}
