/*
 * Shows one project and turns the user's edits into server requests. LoadProject fills the widgets
 * from the project driver's cached record and sets m_projectId and m_status, which the other slots
 * then work on, so it has to run before they are useful. Name, introduction and status changes
 * meet in ModifyProject, which sends the fields, fetches the project again and reloads the page
 * from the result. The download state follows the shared Cache_DataDriver, whose signal ends the
 * busy look of the button.
 */
#include "legacy/tasks/MainPageTasksIndex.h"

#include "app/MMSCMibSingleton.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "drivers/projects/Voq_UserProject_DataDriver.h"
#include "legacy/buttons/Ui_ButtonLoadingNow.h"
#include "legacy/tasks/MainPageTasksSelectStatus.h"
#include "legacy/tasks/PageTasksIndex_ViewTable.h"
#include "legacy/tasks/TaskPageStyles.h"
#include "legacy/widgets/Ui_LongTxtEditer.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/MyQLineEdit_Switchable.h"
#include "widgets/kit/labels/C_TextButton.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

namespace {

const char kLink[] = "color:rgb(64,145,208);font:bold 12px;";

QLabel *TasksCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(kTaskCaptionStyle);
    return label;
}

QLabel *Dotted(int height, QWidget *parent)
{
    auto *line = new QLabel(parent);
    line->setFixedHeight(height);
    line->setStyleSheet(kTaskDottedRule);
    return line;
}

} // namespace

MainPageTasksIndex::MainPageTasksIndex(QWidget *owner)
    : QWidget(nullptr)
    , m_owner(owner)
{
    // BuildLook creates m_grid and the widgets connected below, so it has to come first.
    BuildLook();
    m_cards = new PageTasksIndex_ViewTable(this);
    m_grid->addWidget(m_cards, 6, 1);
    m_statusPopup = new MainPageTasksSelectStatus(this);

    connect(m_statusLink, &C_TextButton::clicked, this, &MainPageTasksIndex::slot_clicked_btn_status);
    connect(m_dropDown, &My_button::clicked, this, &MainPageTasksIndex::slot_clicked_btn_status);
    connect(m_download, &Ui_ButtonLoadingNow::signal_btn_clicked, this,
            &MainPageTasksIndex::slot_clicked_mbtn_download_project);
    connect(m_openDir, &My_button::clicked, this, &MainPageTasksIndex::slot_clicked_mbtn_open_dir_);
    connect(m_refresh, &My_button::clicked, this, &MainPageTasksIndex::slot_clicked_mbtn_refresh_project_);
    connect(m_name, &MyQLineEdit_Switchable::signal_this_txt_changed, this,
            &MainPageTasksIndex::slot_ql_project_name_changed);
    connect(m_brief, &Ui_LongTxtEditer::signal_this_txt_changed, this,
            &MainPageTasksIndex::slot_ql_project_introduce_changed);
    connect(m_tutorial, &C_TextButton::clicked, this, &MainPageTasksIndex::slot_clicked_ql_tutorial_txt);
}

void MainPageTasksIndex::BuildLook()
{
    setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);

    m_nameCaption = TasksCaption(QStringLiteral("项目名称： "), this);
    m_name = new MyQLineEdit_Switchable(":images/voq/tasks/", 2, this);
    m_name->setTexts("background:transparent;border:1px solid rgb(64,145,208);color:rgb(51,51,51);font:bold 14px;",
                     "background:transparent;border:0px;color:rgb(51,51,51);font:bold 14px;");
    m_name->setSizes(310, 30, 40, 20);
    m_name->setEditing(false);
    m_name->setWrap(false);
    m_creatorCaption = TasksCaption(QStringLiteral("负责人： "), this);
    m_creator = new QLabel(this);
    // The name comes from the project record; plain text keeps any markup in it from being
    // interpreted.
    m_creator->setTextFormat(Qt::PlainText);
    m_creator->setStyleSheet(kLink);
    m_statusCaption = TasksCaption(QStringLiteral("状态： "), this);
    m_statusLink = new C_TextButton(this);
    m_statusLink->setStyleSheet(kLink);
    m_dropDown = new My_button(1, this);
    m_dropDown->setImage(":images/voq/tasks/btn_drop_down_list.png");
    m_upperLine = Dotted(24, this);
    m_download = new Ui_ButtonLoadingNow(":images/voq/tasks/btn_download_project", this);
    m_download->setToolTip(QStringLiteral("下载整个项目"));
    m_openDir = new My_button(2, this);
    m_openDir->setToolTip(QStringLiteral("打开项目文件夹"));
    m_openDir->setImage(":images/voq/tasks/btn_open_dir.png");
    m_refresh = new My_button(2, this);
    m_refresh->setImage(":images/voq/tasks/btn_refresh.png");
    m_refresh->setToolTip(QStringLiteral("刷新项目数据"));
    m_tutorial = new C_TextButton(this);
    m_tutorial->setFixedHeight(24);
    m_tutorial->setStyleSheet("color:rgb(127,127,127)");
    m_tutorial->setText(QStringLiteral("协同设计教程"));
    m_briefCaption = TasksCaption(QStringLiteral("项目介绍： "), this);
    m_brief = new Ui_LongTxtEditer(this, 103);
    m_lowerLine = Dotted(30, this);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnMinimumWidth(0, 30);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnMinimumWidth(2, 35);
    // Minimum heights by row: 0 and 7 are margins, 1 the head, 2 and 5 the dotted lines, 3 the
    // introduction, 4 the buttons and 6 the cards. The minimums add up to 232, and row 6, the only
    // one with stretch, takes the height beyond what the other rows need.
    const int rowHeights[] = {12, 46, 24, 60, 50, 30, 0, 10};
    for (int row = 0; row < 8; ++row)
        m_grid->setRowMinimumHeight(row, rowHeights[row]);
    m_grid->setRowStretch(6, 1);

    m_headGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_headGrid);
    m_refreshGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_refreshGrid);
    m_refreshGrid->setColumnStretch(0, 1);
    m_refreshGrid->setColumnMinimumWidth(2, 10);
    m_refreshGrid->setColumnMinimumWidth(4, 10);
    m_refreshGrid->addWidget(m_refresh, 0, 3, Qt::AlignVCenter);
    m_headGrid->setColumnMinimumWidth(2, 30);
    m_headGrid->setColumnMinimumWidth(4, 13);
    m_headGrid->setColumnStretch(6, 1);
    m_headGrid->setColumnMinimumWidth(9, 20);
    m_headGrid->addWidget(m_nameCaption, 0, 0, Qt::AlignVCenter);
    m_headGrid->addWidget(m_name, 0, 1, Qt::AlignVCenter);
    m_headGrid->addLayout(m_refreshGrid, 0, 6, Qt::AlignVCenter);
    m_headGrid->addWidget(m_creatorCaption, 0, 7, Qt::AlignVCenter);
    m_headGrid->addWidget(m_creator, 0, 8, Qt::AlignVCenter);
    m_headGrid->addWidget(m_statusCaption, 0, 10, Qt::AlignVCenter);
    m_headGrid->addWidget(m_statusLink, 0, 11, Qt::AlignVCenter);
    m_headGrid->addWidget(m_dropDown, 0, 12, Qt::AlignVCenter);

    m_briefGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_briefGrid);
    m_briefGrid->setColumnStretch(1, 1);
    m_briefGrid->addWidget(m_briefCaption, 0, 0, Qt::AlignTop);
    m_briefGrid->addWidget(m_brief, 0, 1, Qt::AlignTop | Qt::AlignLeft);

    m_actionGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_actionGrid);
    // The buttons stand in the odd columns 1, 3 and 5; the even ones are the 65 pixel indent, two
    // 20 pixel gaps and the stretch that keeps the row to the left.
    m_actionGrid->setColumnMinimumWidth(0, 65);
    m_actionGrid->setColumnMinimumWidth(2, 20);
    m_actionGrid->setColumnMinimumWidth(4, 20);
    m_actionGrid->setColumnStretch(6, 1);
    m_actionGrid->addWidget(m_download, 0, 1, Qt::AlignCenter);
    m_actionGrid->addWidget(m_openDir, 0, 3, Qt::AlignCenter);
    m_actionGrid->addWidget(m_tutorial, 0, 5, Qt::AlignCenter);

    m_grid->addLayout(m_headGrid, 1, 1, Qt::AlignVCenter);
    m_grid->addWidget(m_upperLine, 2, 1);
    m_grid->addLayout(m_briefGrid, 3, 1, Qt::AlignVCenter);
    m_grid->addLayout(m_actionGrid, 4, 1, Qt::AlignTop);
    m_grid->addWidget(m_lowerLine, 5, 1);
}

QString MainPageTasksIndex::StatusText(int status)
{
    return status == 1 ? QStringLiteral("已完成") : QStringLiteral("进行中");
}

// Reads the driver's cached record, so callers wanting fresh data call ApiGetProject first, as
// ModifyProject and the refresh slot do.
void MainPageTasksIndex::LoadProject(int projectId)
{
    ProjectDataModel project;
    Voq_UserProject_DataDriver::instance()->GetProject(projectId, project);
    Json::Value element;
    // Nothing has been assigned yet at this point, so a bad record leaves the old id, status and
    // texts together.
    if (!ThisJsonCommon::ParseObject(QString::fromStdString(project.GetJson()), &element))
        return;
    // The id is taken from the record, not from the argument, so later requests name the project
    // whose data is shown.
    m_projectId = ThisJsonCommon::GetInt(element, "id");
    m_status = ThisJsonCommon::GetInt(element, "prj_status");
    const Json::Value &creator = ThisJsonCommon::Member(element, "creator");
    m_name->setText(ThisJsonCommon::GetString(element, "title"));
    m_brief->SetText(ThisJsonCommon::GetString(element, "brief"));
    m_creator->setText(ThisJsonCommon::GetString(creator, "name"));
    m_statusLink->setText(StatusText(m_status));
    // The fallback of -1 keeps a creator without an id from matching an account whose id is 0 or
    // more. The result decides whether the drop-down is visible and the introduction is editable.
    const bool mine = ThisJsonCommon::GetInt(creator, "id", -1)
                      == MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
    m_dropDown->setVisible(mine);
    m_name->setNoHint(!mine);
    m_brief->SetReadOnly(!mine);
    // The busy state belongs to the project, not to the page: coming back to one that is still
    // downloading shows the button busy again.
    m_download->SetLoading(MMSCMibSingleton<Cache_DataDriver>::instance()->IsProjectDownloading(m_projectId));
    m_cards->SetProject(project);
    m_cards->start_load(0);
}

// Only switching on adds to the cache's list. Switching off just stops listening and resets the
// button, because it runs in answer to the cache's own delete signal, by way of
// slot_finished_loading.
void MainPageTasksIndex::SetDownloading(bool on)
{
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    if (on) {
        // One connection is enough: a second would run the slot twice per signal. Being queued,
        // the slot runs later from this object's event loop, so its widget changes happen in the
        // page's own thread whatever thread emits.
        if (!m_downloadEnd)
            m_downloadEnd = connect(cache, &Cache_DataDriver::signal_DeleteDownloadingProjectId, this,
                                    &MainPageTasksIndex::slot_finished_loading, Qt::QueuedConnection);
        cache->AddDownloadingProjectId(m_projectId);
    } else {
        disconnect(m_downloadEnd);
        // The empty handle makes the test above connect again for the next download.
        m_downloadEnd = QMetaObject::Connection();
    }
    m_download->SetLoading(on);
}

// The page is refilled from a new fetch, not from the fields sent, so it shows what the server
// holds. When the request fails both steps are skipped, and the loading display is closed on
// either path.
void MainPageTasksIndex::ModifyProject(const StringMap &fields)
{
    UiDriverManager::ApiStartLoading();
    if (Voq_UserProject_DataDriver::instance()->ApiModifyProjectField(m_projectId, fields)) {
        Voq_UserProject_DataDriver::instance()->ApiGetProject(m_projectId);
        LoadProject(m_projectId);
    }
    UiDriverManager::ApiCloseLoading();
}

void MainPageTasksIndex::slot_clicked_btn_status()
{
    m_statusPopup->slot_mbtn_tasks_refresh_clicked(m_status);
    const QPoint at = m_statusLink->mapToGlobal(QPoint(0, 0));
    // A pop-up is a top-level window, so it needs global coordinates. With the link at (400, 200)
    // it opens at (340, 230); 155 by 105 is the fixed size its constructor gave it.
    m_statusPopup->setGeometry(at.x() - 60, at.y() + 30, 155, 105);
    m_statusPopup->show();
}

void MainPageTasksIndex::slot_change_status()
{
    StringMap fields;
    // Mirrors the pop-up's wording: 0 becomes 1, and every other status goes back to 0. A status
    // of 2, for example, is announced as "进行中" and sent as 0.
    fields.insert(QStringLiteral("prj_status"), m_status == 0 ? QStringLiteral("1") : QStringLiteral("0"));
    ModifyProject(fields);
    UiDriverManager::instance()->Slot_refresh_my_task_list_on_mini_main();
}

void MainPageTasksIndex::slot_clicked_mbtn_download_project()
{
    if (Voq_UserProject_DataDriver::instance()->DownloadingProjectToLocal(m_projectId))
        SetDownloading(true);
}

void MainPageTasksIndex::slot_finished_loading(int)
{
    SetDownloading(false);
}

void MainPageTasksIndex::slot_clicked_mbtn_open_dir_()
{
    QString local;
    Voq_UserProject_DataDriver::instance()->GetProjectDownLoadLocalPathById(m_projectId, local);
    // An empty path means there is no local copy to open yet. A path that is set but is not a
    // directory gets the second message below, which also covers a plain file of that name.
    if (local.isEmpty()) {
        UiDriverManager::instance()->ShowTaskTrayMessage(QStringLiteral("该项目还未同步过，不能打开目录"));
        return;
    }
    if (QFileInfo(local).isDir()) {
        ThisWidgetCommon::OpenLocalFile(local);
        return;
    }
    UiDriverManager::instance()->ShowTaskTrayMessage(QStringLiteral("不能打开目录，请检查是否已删除或改名"));
}

void MainPageTasksIndex::slot_clicked_mbtn_refresh_project_()
{
    UiDriverManager::ApiStartLoading();
    Voq_UserProject_DataDriver::instance()->ApiGetProject(m_projectId);
    LoadProject(m_projectId);
    UiDriverManager::ApiCloseLoading();
}

void MainPageTasksIndex::slot_ql_project_name_changed(QString text)
{
    StringMap fields;
    fields.insert(QStringLiteral("title"), text);
    ModifyProject(fields);
    // ModifyProject has returned by now, so the list is refreshed after the request, whether or
    // not it succeeded.
    UiDriverManager::instance()->Slot_refresh_my_task_list_on_mini_main();
}

void MainPageTasksIndex::slot_ql_project_introduce_changed(QString text)
{
    StringMap fields;
    fields.insert(QStringLiteral("brief"), text);
    ModifyProject(fields);
}

void MainPageTasksIndex::slot_clicked_ql_tutorial_txt()
{
    ThisWidgetCommon::OpenUrl(QString::fromStdString(URL_FORUM_ARTICLE));
}
