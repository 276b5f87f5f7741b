/*
 * Shows one component as a clickable card on top of the TaskCard base. The constructor builds the
 * labels, the name bar and the flag once, with the last two hidden; SetComponent fills them from
 * the component's JSON and keeps the ids. A click passes those ids to the hub, so SetComponent has
 * to come before the card is of use.
 */
#include "legacy/tasks/PageTasksIndex_RowItem.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "legacy/tasks/TaskPageStyles.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>
#include <QLabel>

PageTasksIndex_RowItem::PageTasksIndex_RowItem(QWidget *table, int)
    : TaskCard(table, 130, 129, "border:1px solid rgb(205,205,205);")
{
    setCursor(Qt::PointingHandCursor);

    m_nameBar = new QWidget(PictureBox());
    // A strip in the lower part of the picture box, covering y 101 to 126; the label inside it has
    // the same size.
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
    SetHoverWidget(m_nameBar);

    m_myTask = new QWidget(PictureBox());
    ThisWidgetCommon::SetBackgroundPixmap(m_myTask, ":images/voq/tasks/icon_flag_my_task.png", 0, true);
    m_myTask->move(117, 117);
    // Raised after the name bar, so the flag stays on top where the two overlap, from x and y 117
    // on.
    m_myTask->raise();
    m_myTask->hide();

    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_title->setStyleSheet(kTaskCardText);
    m_time = new QLabel(this);
    m_time->setTextFormat(Qt::PlainText);
    m_time->setStyleSheet(kTaskCardText);

    // Row 1 is a 4 pixel gap and rows 2 and 3 hold title and time, so this class adds at least 48
    // pixels below row 0.
    m_grid->setRowMinimumHeight(1, 4);
    m_grid->setRowMinimumHeight(2, 22);
    m_grid->setRowMinimumHeight(3, 22);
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
    // An ISO time has a T between date and time; a value containing 08T09:30 is shown with 08
    // 09:30.
    m_time->setText(ThisJsonCommon::GetString(element, "update_time").replace('T', ' '));
    LoadPicture(ThisJsonCommon::GetString(element, "default_pic"));
    const int me = MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
    m_myTask->setVisible(ThisJsonCommon::GetInt(element, "user") == me);
}

void PageTasksIndex_RowItem::slot_this_clicked()
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_load_my_task_component(m_projectId, m_componentId);
}
