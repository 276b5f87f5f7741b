#include "legacy/browse/MainPageModelBrowseSearch.h"

#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"

MainPageModelBrowseSearch::MainPageModelBrowseSearch(int pageId, QWidget *kept)
    : MainPageModelBrowse(pageId, kept)
{
    m_back = new My_button(2, this);
    m_back->setImage(QStringLiteral(":/images/voq/mini/btn_back.png"));
    // On the frame's filter bar, left of its choosers: the search page's
    // bar shows no attribute menus there.
    m_back->setObjectName(QStringLiteral("searchBackButton"));
    m_back->move(10, 10);
    m_back->raise();
    connect(m_back, &My_button::clicked, this, &MainPageModelBrowseSearch::Slot_BtnReturnIndexClicked);
}

void MainPageModelBrowseSearch::Slot_BtnReturnIndexClicked()
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_TopBar_TabNavigation_Switch(300);
}
