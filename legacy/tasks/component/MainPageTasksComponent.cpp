/*
 * Shows one component of a project and carries out the changes made to it. LoadComponent is the
 * centre: it fetches the project, picks the component out of its children, fills the texts, sets
 * which buttons show and hands the component to the version grid. The slots that change something
 * call the project driver and, on success, go through Refetch back to LoadComponent, so the page
 * shows server data and not local edits. The upload state is kept per component in
 * Cache_DataDriver, so it can be restored when a component is loaded again.
 */
#include "legacy/tasks/component/MainPageTasksComponent.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "drivers/projects/Voq_UserProject_DataDriver.h"
#include "legacy/buttons/Ui_ButtonLoadingNow.h"
#include "legacy/tasks/TaskPageStyles.h"
#include "legacy/tasks/TaskPictureLoader.h"
#include "legacy/tasks/component/MainPageTasksComponent_ImageView.h"
#include "legacy/tasks/component/PageTasksComponent_ViewTable.h"
#include "legacy/tasks/subusers/MainPageTasksSubuserListview.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/labels/C_TextButton.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

namespace {

// Plain text keeps a title from the server from being read as rich text.
QLabel *Label(const QString &text, const char *style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

} // namespace

MainPageTasksComponent::MainPageTasksComponent(QWidget *owner)
    : QWidget(nullptr)
    , m_owner(owner)
{
    // Has to run first: it creates m_grid and the buttons connected below.
    BuildLook();
    m_versions = new PageTasksComponent_ViewTable(this);
    m_grid->addWidget(m_versions, 6, 1);
    m_chooser = new MainPageTasksSubuserListview(this);

    connect(m_return, &My_button::clicked, this, &MainPageTasksComponent::slot_mbtn_return_back_clicked);
    connect(m_workerLink, &C_TextButton::clicked, this, &MainPageTasksComponent::slot_clicked_btn_worker_name);
    connect(m_dropDown, &My_button::clicked, this, &MainPageTasksComponent::slot_clicked_btn_worker_name);
    connect(m_upload, &Ui_ButtonLoadingNow::signal_btn_clicked, this,
            &MainPageTasksComponent::slot_clicked_mbtn_upload_file);
    connect(m_openDir, &My_button::clicked, this, &MainPageTasksComponent::slot_clicked_mbtn_open_dir);
}

void MainPageTasksComponent::BuildLook()
{
    setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_return = new My_button(2, this);
    m_return->setImage(":images/voq/tasks/btn_return_back.png");
    m_title = Label(QStringLiteral("组件名称"), "color:rgb(51,51,51);font:bold 14px;", this);
    m_workerCaption = Label(QStringLiteral("负责人： "), kTaskCaptionStyle, this);
    m_workerLink = new C_TextButton(this);
    m_workerLink->setStyleSheet("color:rgb(64,145,208);font:bold 12px;");
    m_dropDown = new My_button(1, this);
    m_dropDown->setImage(":images/voq/tasks/btn_drop_down_list.png");
    m_upperLine = Label(QString(), kTaskDottedRule, this);
    m_upperLine->setFixedHeight(20);
    // Creates m_info, which is placed in m_grid further down.
    BuildInfoPanel();
    m_historyCaption = Label(QStringLiteral("线上历史版本"), "color:rgb(51,51,51);font:bold 14px;", this);
    m_lowerLine = Label(QString(), kTaskDottedRule, this);
    m_lowerLine->setFixedHeight(20);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnMinimumWidth(0, 30);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnMinimumWidth(2, 35);
    // Rows 1 to 5 hold the head, a rule, the info panel, the history caption and a rule; rows 0
    // and 7 are margins. The minimums add up to 322, and the version grid in row 6 takes the
    // height left over.
    const int rowHeights[] = {12, 40, 20, 170, 40, 20, 0, 20};
    for (int row = 0; row < 8; ++row)
        m_grid->setRowMinimumHeight(row, rowHeights[row]);
    m_grid->setRowStretch(6, 1);

    // Made without a parent; addLayout below puts it under m_grid, which then owns it.
    m_headGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_headGrid);
    m_headGrid->setColumnStretch(1, 1);
    m_headGrid->addWidget(m_return, 0, 0, Qt::AlignVCenter);
    m_headGrid->addWidget(m_title, 0, 1, Qt::AlignCenter);
    m_headGrid->addWidget(m_workerCaption, 0, 2, Qt::AlignVCenter);
    m_headGrid->addWidget(m_workerLink, 0, 3, Qt::AlignVCenter);
    m_headGrid->addWidget(m_dropDown, 0, 4, Qt::AlignVCenter);

    m_historyGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_historyGrid);
    m_historyGrid->setColumnStretch(1, 1);
    m_historyGrid->setColumnMinimumWidth(3, 8);
    m_historyGrid->addWidget(m_historyCaption, 0, 0, Qt::AlignVCenter);

    m_grid->addLayout(m_headGrid, 1, 1);
    m_grid->addWidget(m_upperLine, 2, 1);
    m_grid->addWidget(m_info, 3, 1);
    m_grid->addLayout(m_historyGrid, 4, 1);
    m_grid->addWidget(m_lowerLine, 5, 1);
}

// The panel has no layout, so its children sit at fixed coordinates and a resize does not move
// them. The folder button ends at x 231 and the upload button starts at 251, a gap of 20.
void MainPageTasksComponent::BuildInfoPanel()
{
    m_info = new QWidget(this);
    m_info->setMinimumHeight(170);
    m_image = new MainPageTasksComponent_ImageView(m_info);
    m_image->setGeometry(3, 0, 128, 156);
    m_lastUpdateCaption = Label(QStringLiteral("最后更新： "), kTaskCaptionStyle, m_info);
    m_lastUpdateCaption->setGeometry(150, 7, 86, 15);
    m_lastUpdate = Label(QString(), "color:rgb(51,51,51);font:12px;", m_info);
    m_lastUpdate->setGeometry(225, 7, 150, 15);
    m_reminderCaption = Label(QStringLiteral("提醒： "), kTaskCaptionStyle, m_info);
    m_reminderCaption->setGeometry(150, 67, 37, 15);
    m_reminder = Label(QStringLiteral("模型更新后请生成新的缩略图，只有更新缩略图后才能上传"),
                       "color:rgb(127,127,127);font:12px;", m_info);
    m_reminder->setGeometry(187, 67, 327, 15);
    m_openDir = new My_button(2, m_info);
    m_openDir->setToolTip(QStringLiteral("打开组件目录"));
    m_openDir->setImage(":images/voq/tasks/btn_open_dir_component.png");
    m_openDir->setGeometry(151, 96, 80, 30);
    m_upload = new Ui_ButtonLoadingNow(":images/voq/tasks/btn_upload", m_info);
    m_upload->setToolTip(QStringLiteral("上传组件文件"));
    m_upload->setGeometry(251, 96, 80, 30);
}

// Runs a fetch, then reads the driver's copy, then parses the project and the component. If either
// parse fails it returns early, and the ids, texts and buttons stay those of the component shown
// before.
void MainPageTasksComponent::LoadComponent(int projectId, int componentId)
{
    UiDriverManager::ApiStartLoading();
    Voq_UserProject_DataDriver::instance()->ApiGetProject(projectId);
    UiDriverManager::ApiCloseLoading();

    ProjectDataModel project;
    Voq_UserProject_DataDriver::instance()->GetProject(projectId, project);
    m_mainTitle = project.GetMainComponentTitle();
    Json::Value projectJson;
    if (!ThisJsonCommon::ParseObject(QString::fromStdString(project.GetJson()), &projectJson))
        return;
    const int creator = ThisJsonCommon::GetInt(ThisJsonCommon::Member(projectJson, "creator"), "id", -1);
    // An id that is not among the children yields a default-constructed model; the parse below
    // decides whether loading goes on.
    const ProjectDataModel component = project.GetChildren().value(componentId);
    Json::Value element;
    if (!ThisJsonCommon::ParseObject(QString::fromStdString(component.GetJson()), &element))
        return;

    m_componentId = ThisJsonCommon::GetInt(element, "id");
    m_componentTitle = ThisJsonCommon::GetString(element, "title");
    m_title->setText(m_componentTitle);
    m_workerLink->setText(ThisJsonCommon::GetString(element, "userName"));
    // A time ending in "T08:30:00" is shown ending in " 08:30:00".
    m_lastUpdate->setText(ThisJsonCommon::GetString(element, "update_time").replace('T', ' '));
    m_projectId = projectId;

    const int me = MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
    const bool isCreator = creator == me;
    const bool inCharge = ThisJsonCommon::GetInt(element, "user", -1) == me;
    // With creator 7 and user 9 in charge of a component that is not the main one, 7 sees the
    // arrow, upload and folder buttons, 9 sees upload and folder, and user 4 sees none of them.
    m_dropDown->setVisible(ThisJsonCommon::GetInt(element, "is_main") == 0 && isCreator);
    m_upload->setVisible(isCreator || inCharge);
    m_openDir->setVisible(isCreator || inCharge);

    // LocalFile only works out the path and downloads nothing. If the file arrives later,
    // slot_reload_component_pic can show it.
    m_image->SetImage(TaskPictureLoader::LocalFile(ThisJsonCommon::GetString(element, "default_pic")));
    // Asked per component, so switching to another one does not carry over the loading look of the
    // last.
    m_upload->SetLoading(MMSCMibSingleton<Cache_DataDriver>::instance()->IsComponentUploading(m_componentId));
    m_versions->SetComponent(projectId, component);
    m_versions->start_load(0);
}

// Switching on registers the component in the cache and listens for the end signal. Switching off
// only stops listening and resets the button; taking the id out of the cache is left to
// slot_clicked_mbtn_upload_file.
void MainPageTasksComponent::SetUploading(bool on)
{
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    if (on) {
        // A second call with true keeps the existing connection, so one signal does not run the
        // slot twice.
        if (!m_uploadEnd)
            m_uploadEnd = connect(cache, &Cache_DataDriver::signal_DeleteUploadingComponentId, this,
                                  &MainPageTasksComponent::slot_finished_loading, Qt::QueuedConnection);
        cache->AddUploadingComponentId(m_componentId);
    } else {
        disconnect(m_uploadEnd);
        // The empty handle lets the next upload connect again.
        m_uploadEnd = QMetaObject::Connection();
    }
    m_upload->SetLoading(on);
}

// Relies on the ids set by an earlier successful LoadComponent; both are 0 until then.
void MainPageTasksComponent::Refetch()
{
    Voq_UserProject_DataDriver::instance()->ApiGetProject(m_projectId);
    LoadComponent(m_projectId, m_componentId);
}

void MainPageTasksComponent::slot_mbtn_return_back_clicked()
{
    UiDriverManager::instance()->Slot_load_my_task_project(m_projectId);
}

void MainPageTasksComponent::slot_clicked_btn_worker_name()
{
    m_chooser->slot_mbtn_tasks_refresh_clicked();
    const QPoint at = m_workerLink->mapToGlobal(QPoint(0, 0));
    // Screen coordinates: with the link's corner at (500, 100) the chooser spans 380 to 630 across
    // and starts at 130, just below the link.
    m_chooser->setGeometry(at.x() - 120, at.y() + 30, 250, 400);
    m_chooser->show();
}

void MainPageTasksComponent::slot_change_component_worker(int userId)
{
    UiDriverManager::ApiStartLoading();
    StringMap fields;
    fields.insert(QStringLiteral("user"), QString::number(userId));
    // On failure the page keeps what it shows. On success LoadComponent's own start and close
    // calls fall inside this pair.
    if (Voq_UserProject_DataDriver::instance()->ApiModifyComponentField(m_componentId, m_projectId, fields))
        Refetch();
    UiDriverManager::ApiCloseLoading();
}

void MainPageTasksComponent::slot_clicked_mbtn_upload_file()
{
    SetUploading(true);
    // Kept locally so that the id removed at the end is the one the upload began with, even if the
    // page has moved to another component.
    const int componentId = m_componentId;
    StringMap names;
    names.insert(QStringLiteral("main_component_name"), m_mainTitle);
    names.insert(QStringLiteral("component_name"), m_componentTitle);
    // The refetch comes before the id is removed, so LoadComponent still finds the component
    // uploading and leaves the button in its loading state.
    if (Voq_UserProject_DataDriver::instance()->UploadComponentSkp(m_projectId, componentId, names))
        Refetch();
    // Runs after success and failure alike; otherwise the component would stay marked as
    // uploading.
    MMSCMibSingleton<Cache_DataDriver>::instance()->RemoveUploadingComponentId(componentId);
}

void MainPageTasksComponent::slot_clicked_mbtn_open_dir()
{
    QString local;
    Voq_UserProject_DataDriver::instance()->GetProjectDownLoadLocalPathById(m_projectId, local);
    if (local.isEmpty()) {
        UiDriverManager::instance()->ShowTaskTrayMessage(QStringLiteral("该项目还未同步过，不能打开目录"));
        return;
    }
    // "D:/work" and the title "Tower" give "D:/work/Tower".
    if (!local.endsWith('/'))
        local += '/';
    const QString folder = local + m_mainTitle;
    // An empty title would make folder the project's own directory, which may well exist, so the
    // title is tested too.
    if (!m_mainTitle.isEmpty() && QFileInfo(folder).isDir()) {
        ThisWidgetCommon::OpenLocalFile(folder);
        return;
    }
    UiDriverManager::instance()->ShowTaskTrayMessage(QStringLiteral("不能打开目录，请检查是否已删除或改名"));
}

void MainPageTasksComponent::slot_delete_skp(int versionId)
{
    UiDriverManager::ApiStartLoading();
    if (Voq_UserProject_DataDriver::instance()->ApiDeleteSkp(versionId))
        Refetch();
    UiDriverManager::ApiCloseLoading();
}

void MainPageTasksComponent::slot_set_default_skp(int versionId)
{
    UiDriverManager::ApiStartLoading();
    StringMap fields;
    // Making version 12 the default of component 5 sends is_default 1 and prj_component 5 for id
    // 12.
    fields.insert(QStringLiteral("is_default"), QStringLiteral("1"));
    fields.insert(QStringLiteral("prj_component"), QString::number(m_componentId));
    if (Voq_UserProject_DataDriver::instance()->ApiModifySkp(versionId, fields))
        Refetch();
    UiDriverManager::ApiCloseLoading();
}

void MainPageTasksComponent::slot_reload_component_pic()
{
    // An empty path makes the image view read its kept path again, which picks up a file stored
    // since the last try.
    m_image->SetImage(QString());
}

// Arrives through the queued connection, so it runs from the event loop and not inside the call
// that emits the signal.
void MainPageTasksComponent::slot_finished_loading(int)
{
    SetUploading(false);
}
