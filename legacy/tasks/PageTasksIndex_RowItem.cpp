#include "legacy/tasks/PageTasksIndex_RowItem.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "data/transfers/UtilityLoopDownloader.h"
#include "legacy/tasks/TaskPageStyles.h"
#include "legacy/tasks/TaskPictureLoader.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>
#include <QLabel>

PageTasksIndex_RowItem::PageTasksIndex_RowItem(QWidget *table, int)
    : Father_Table_Flow_FastReload_Row(table)
    , m_table(table)
{
    setFixedSize(170, 200);
    setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    setCursor(Qt::PointingHandCursor);

    m_pictureBox = new QWidget(this);
    m_pictureBox->setFixedSize(130, 130);
    m_picture = new QLabel(m_pictureBox);
    m_picture->setFixedSize(129, 129);
    m_picture->setStyleSheet("border:1px solid rgb(205,205,205);");
    m_picture->setAlignment(Qt::AlignCenter);
    m_pictureGrid = new QGridLayout(m_pictureBox);
    ThisWidgetCommon::ZeroGridLayout(m_pictureGrid);
    m_pictureGrid->addWidget(m_picture, 0, 0);

    m_nameBar = new QWidget(m_pictureBox);
    m_nameBar->setGeometry(1, 101, 126, 26);
    m_nameBar->setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColor(m_nameBar, 216, 216, 212, 0);
    m_worker = new QLabel(m_nameBar);
    m_worker->setTextFormat(Qt::PlainText);
    m_worker->setGeometry(0, 0, 126, 26);
    m_worker->setAlignment(Qt::AlignCenter);
    m_worker->setStyleSheet(kTaskCardText);
    m_nameBar->raise();
    m_nameBar->hide();

    m_myTask = new QWidget(m_pictureBox);
    ThisWidgetCommon::SetBackgroundPixmap(m_myTask, ":images/voq/tasks/icon_flag_my_task.png", 0, true);
    m_myTask->move(117, 117);
    m_myTask->raise();
    m_myTask->hide();

    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_title->setStyleSheet(kTaskCardText);
    m_time = new QLabel(this);
    m_time->setTextFormat(Qt::PlainText);
    m_time->setStyleSheet(kTaskCardText);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(0, 1);
    m_grid->setRowMinimumHeight(1, 4);
    m_grid->setRowMinimumHeight(2, 22);
    m_grid->setRowMinimumHeight(3, 22);
    m_grid->addWidget(m_pictureBox, 0, 0, Qt::AlignHCenter | Qt::AlignBottom);
    m_grid->addWidget(m_title, 2, 0, Qt::AlignHCenter);
    m_grid->addWidget(m_time, 3, 0, Qt::AlignHCenter);

    connect(this, &ListRowCore::clicked, this, &PageTasksIndex_RowItem::slot_this_clicked);
}

void PageTasksIndex_RowItem::SetComponent(int projectId, const ProjectDataModel &component)
{
    m_projectId = projectId;
    Json::Value element;
    if (!ThisJsonCommon::ParseObject(QString::fromStdString(component.GetJson()), &element))
        return;
    m_componentId = ThisJsonCommon::GetInt(element, "id");
    m_worker->setText(QStringLiteral("负责人：%1")
                          .arg(ThisStringCommon::ElideChars(ThisJsonCommon::GetString(element, "userName"), 0, 5)));
    m_title->setText(ThisJsonCommon::GetString(element, "title"));
    m_time->setText(ThisJsonCommon::GetString(element, "update_time").replace('T', ' '));
    LoadPicture(ThisJsonCommon::GetString(element, "default_pic"));
    const int me = MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
    m_myTask->setVisible(ThisJsonCommon::GetInt(element, "user") == me);
}

void PageTasksIndex_RowItem::LoadPicture(const QString &text)
{
    if (UtilityLoopDownloader *downloader =
            TaskPictureLoader::Load(m_picture, text, this, SLOT(Slot_head_pic_loaded(QString))))
        m_downloader = downloader;
}

void PageTasksIndex_RowItem::slot_this_clicked()
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_load_my_task_component(m_projectId, m_componentId);
}

void PageTasksIndex_RowItem::Slot_head_pic_loaded(QString path)
{
    TaskPictureLoader::Show(m_picture, path);
    if (m_downloader)
        m_downloader->deleteLater();
    m_downloader = nullptr;
}

void PageTasksIndex_RowItem::enterEvent(QEvent *event)
{
    Father_Table_Flow_FastReload_Row::enterEvent(event);
    if (!is_selected())
        m_nameBar->show();
}

void PageTasksIndex_RowItem::leaveEvent(QEvent *event)
{
    if (event)
        Father_Table_Flow_FastReload_Row::leaveEvent(event);
    if (!is_selected())
        m_nameBar->hide();
}
