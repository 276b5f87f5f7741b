/*
 * Hosts the project page, the component page and a no-project panel in one grid column and
 * switches between them by visibility. Callers go through the two Show slots, which load a page
 * where there is something to load and then hand its code to SwitchPage. The constructor builds
 * all three pages once, so switching reuses the same widgets.
 */
#include "legacy/tasks/MainPageTasks.h"

#include "app/MMSCMibSingleton.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/tasks/MainPageTasksIndex.h"
#include "legacy/tasks/component/MainPageTasksComponent.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QGridLayout>
#include <QLabel>

MainPageTasks::MainPageTasks(int)
    : QWidget(nullptr)
{
    setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_index = new MainPageTasksIndex(this);
    m_component = new MainPageTasksComponent(this);
    m_component->hide();

    m_noProject = new QWidget(this);
    m_noProject->setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColor(m_noProject, 253, 253, 253, 0);
    m_noProject->hide();
    m_noProjectText = new QLabel(m_noProject);
    m_noProjectText->setStyleSheet("color:rgb(168,168,168);font:bold 16px;");
    m_noProjectText->setText(QStringLiteral("没有项目信息可供查看。。。"));
    // sizeHint() depends on the font and the text, so both are set before the height is taken.
    m_noProjectText->setGeometry(300, 300, 300, m_noProjectText->sizeHint().height());
    m_tutorial = new MyButtonAlphaBack(m_noProject, 1, true);
    m_tutorial->setIcon(":images/voq/tasks/icon_light.png");
    m_tutorial->setText(QStringLiteral("协同设计教程"));
    m_tutorial->setStyles(QString(), QString());
    m_tutorial->setTextStyle("color:rgb(3,82,189)");
    m_tutorial->setFixedSize(100, 24);
    m_tutorial->move(330, 500);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    // Hidden widgets take no room in a grid, so whichever page is visible gets the whole area. The
    // project page is not hidden above and is therefore the one shown at first.
    m_grid->addWidget(m_index, 0, 0);
    m_grid->addWidget(m_component, 1, 0);
    m_grid->addWidget(m_noProject, 2, 0);

    connect(m_tutorial, &MyButtonAlphaBack::clicked, this, &MainPageTasks::slot_clicked_mbtn_tutorial_txt);
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, UiId);
}

void MainPageTasks::SwitchPage(int code)
{
    m_index->setVisible(code == ProjectPage);
    m_component->setVisible(code == ComponentPage);
    m_noProject->setVisible(code == NoProjectPanel);
}

void MainPageTasks::ShowProjectIndex(int projectId)
{
    if (projectId < 0) {
        SwitchPage(NoProjectPanel);
        return;
    }
    // Zero counts as a project id here; only negative ids divert to the panel. Loading comes
    // before the switch, so the page appears already filled.
    m_index->LoadProject(projectId);
    SwitchPage(ProjectPage);
}

void MainPageTasks::ShowComponents(int projectId, int componentId)
{
    m_component->LoadComponent(projectId, componentId);
    SwitchPage(ComponentPage);
}

void MainPageTasks::slot_clicked_mbtn_tutorial_txt()
{
    ThisWidgetCommon::OpenUrl(QString::fromStdString(URL_FORUM_ARTICLE));
}
