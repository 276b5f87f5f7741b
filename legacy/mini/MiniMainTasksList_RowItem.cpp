/*
 * Shows one project as a line with a title and reports clicks by the project's id. SetData fills
 * the line from the project's JSON and works out whether the logged-in user created it. That flag
 * controls deletion: a click reveals the delete button only on an own project, and the delete slot
 * checks the flag again before it sends its signal. The line deletes nothing itself; the table
 * that listens does.
 */
#include "legacy/mini/MiniMainTasksList_RowItem.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/lists/Father_Table.h"

#include <QGridLayout>
#include <QLabel>

MiniMainTasksList_RowItem::MiniMainTasksList_RowItem(Father_Table *table, int)
    : Father_Table_Row(table, true)
    , m_table(table)
{
    setFixedHeight(24);
    m_inner = new QWidget(this);
    m_inner->setFixedHeight(24);
    m_fold = new My_button_Style_B(2, m_inner);
    m_fold->setImage(":images/voq/mini/btn_is_fold.png");
    m_fold->setClickable(false);
    m_title = new QLabel(m_inner);
    // Titles are user text, so plain format shows characters such as < as they are and does not
    // read them as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFixedHeight(22);
    m_title->setAlignment(Qt::AlignVCenter);
    m_title->setStyleSheet("background-color:transparent;color:rgb(228,232,255);font:12px;");
    m_delete = new My_button(2, m_inner);
    m_delete->setToolTip(QStringLiteral("删除该项目"));
    m_delete->setImage(":images/voq/mini/tasks/btn_delete.png");
    // Stays hidden until slot_this_clicked shows it for an own project.
    m_delete->hide();

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(2, 0);
    for (int row = 0; row <= 2; ++row)
        m_grid->setRowStretch(row, 0);
    m_grid->addWidget(m_inner, 0, 1);

    m_innerGrid = new QGridLayout(m_inner);
    ThisWidgetCommon::ZeroGridLayout(m_innerGrid);
    m_innerGrid->setColumnMinimumWidth(1, 30);
    // The title takes the free width, which keeps the delete button at the right end.
    m_innerGrid->setColumnStretch(2, 1);
    m_innerGrid->setColumnMinimumWidth(3, 5);
    m_innerGrid->setColumnMinimumWidth(4, 5);
    m_innerGrid->addWidget(m_fold, 0, 1, Qt::AlignCenter);
    m_innerGrid->addWidget(m_title, 0, 2);
    m_innerGrid->addWidget(m_delete, 0, 3);

    connect(this, &ListRowCore::clicked, this, &MiniMainTasksList_RowItem::slot_this_clicked);
    connect(m_fold, &My_button::clicked, this, &MiniMainTasksList_RowItem::slot_this_clicked);
    connect(m_delete, &My_button::clicked, this, &MiniMainTasksList_RowItem::slot_btn_delete_clicked);
}

void MiniMainTasksList_RowItem::SetData(int id, const std::string &projectJson)
{
    // Stored before parsing, so a line whose JSON cannot be read still reports the right id. The
    // title and the ownership flag then keep their earlier values: empty and false on a new line.
    m_id = id;
    Json::Value project;
    if (!ThisJsonCommon::ParseObject(QString::fromStdString(projectJson), &project))
        return;
    m_title->setText(ThisStringCommon::ElideChars(ThisJsonCommon::GetString(project, "title"), 0, 17));
    // A project without a creator id yields -1. With creator 42 and user 42 the line counts as
    // own; with user 7 it does not, and the delete button never appears.
    const int creator = ThisJsonCommon::GetInt(ThisJsonCommon::Member(project, "creator"), "id", -1);
    m_own = creator == MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
}

void MiniMainTasksList_RowItem::slot_this_clicked()
{
    // The button is shown before the signal goes out, as the receiver opens the project in
    // response.
    if (m_own)
        m_delete->show();
    emit signal_this_clicked(m_id);
}

void MiniMainTasksList_RowItem::slot_btn_delete_clicked()
{
    if (m_own)
        emit signal_btn_delete_clicked(m_id);
}

void MiniMainTasksList_RowItem::enterEvent(QEvent *event)
{
    // Pointing at the line only changes its background; the delete button needs a click.
    Father_Table_Row::enterEvent(event);
    ThisWidgetCommon::SetBackgroundPixmap(this, ":images/voq/mini/bg_menu_item_level_3.png", 0, false);
}

void MiniMainTasksList_RowItem::leaveEvent(QEvent *event)
{
    // The null event of a direct call must not reach the base handler, which expects a real one.
    // The background and the delete button are reset in both cases, so the button has to be
    // revealed by a new click.
    if (event)
        Father_Table_Row::leaveEvent(event);
    ThisWidgetCommon::SetBackgroundPixmap(this, QString(), 0, false);
    m_delete->hide();
}
