/*
 * Shows one stored version of a component as a card with its time, its creator and buttons over
 * the picture. SetSkp fills the card and keeps the ids that the buttons use later, so it has to
 * run before a click means anything. Saving goes straight to the project driver, while deleting
 * and promoting are only announced by signals carrying the version id.
 */
#include "legacy/tasks/component/PageTasksComponent_RowItem.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "drivers/projects/Voq_UserProject_DataDriver.h"
#include "legacy/tasks/TaskPageStyles.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// The callers' x values 7, 49 and 91 leave gaps of 10 between buttons 32 wide; the last ends at
// 123, inside the overlay's 126.
My_button *OverlayButton(QWidget *overlay, int x, const QString &tip, const char *picture)
{
    auto *button = new My_button(2, overlay);
    button->setGeometry(x, 7, 32, 32);
    button->setToolTip(tip);
    button->setImage(picture);
    return button;
}

QLabel *CardLabel(const QString &placeholder, QWidget *parent)
{
    auto *label = new QLabel(placeholder, parent);
    label->setTextFormat(Qt::PlainText);
    // Wide enough for a whole time in the system font (125 cuts its seconds).
    label->setFixedSize(150, 23);
    label->setStyleSheet(kTaskCardText);
    return label;
}

} // namespace

PageTasksComponent_RowItem::PageTasksComponent_RowItem(QWidget *table, int)
    : TaskCard(table, 128, 128, "border:1px solid rgb(218,218,218);")
{
    m_overlay = new QWidget(PictureBox());
    // One pixel in on each side of the 128 box, so the picture's border stays visible.
    m_overlay->setGeometry(1, 1, 126, 126);
    m_overlay->setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColorAlpha(m_overlay, 5, 5, 5, 30, 0);
    m_saveAs = OverlayButton(m_overlay, 7, QStringLiteral("文件另存为"), ":images/voq/tasks/btn_download_component.png");
    m_delete = OverlayButton(m_overlay, 49, QStringLiteral("删除"), ":images/voq/tasks/btn_delete_component.png");
    m_setDefault = OverlayButton(m_overlay, 91, QStringLiteral("设为默认"), ":images/voq/tasks/btn_set_default.png");
    // The picture label is a sibling in the same box; the overlay must lie above it.
    m_overlay->raise();
    m_overlay->hide();
    SetHoverWidget(m_overlay);

    m_time = CardLabel(QStringLiteral("2000-00-00 00:00:00"), this);
    m_user = CardLabel(QStringLiteral("用户"), this);

    // The two text rows take 46 of the card's 200, leaving 154 for the picture box of 128.
    m_grid->setRowMinimumHeight(1, 23);
    m_grid->setRowMinimumHeight(2, 23);
    m_grid->addWidget(m_time, 1, 0, Qt::AlignHCenter | Qt::AlignBottom);
    m_grid->addWidget(m_user, 2, 0, Qt::AlignHCenter | Qt::AlignBottom);

    connect(m_saveAs, &My_button::clicked, this, &PageTasksComponent_RowItem::slot_clicked_mbtn_download);
    connect(m_delete, &My_button::clicked, this, &PageTasksComponent_RowItem::slot_clicked_mbtn_delete);
    connect(m_setDefault, &My_button::clicked, this, &PageTasksComponent_RowItem::slot_clicked_mbtn_set_default);
}

void PageTasksComponent_RowItem::SetSkp(int projectId, int componentId, const ProjectDataModel &version)
{
    m_projectId = projectId;
    m_componentId = componentId;
    Json::Value element;
    // On a failed parse the placeholder texts stay.
    if (!ThisJsonCommon::ParseObject(QString::fromStdString(version.GetJson()), &element))
        return;
    m_versionId = ThisJsonCommon::GetInt(element, "id");
    m_time->setText(ThisJsonCommon::GetString(element, "create_time").replace('T', ' '));
    m_user->setText(ThisJsonCommon::GetString(ThisJsonCommon::Member(element, "creator"), "name"));
    m_isDefault = ThisJsonCommon::GetInt(element, "is_default") == 1;
    LoadPicture(ThisJsonCommon::GetString(element, "skp_pic"));
    // The default version can only be saved: it offers neither deletion nor a second promotion.
    m_delete->setVisible(!m_isDefault);
    m_setDefault->setVisible(!m_isDefault);
}

void PageTasksComponent_RowItem::slot_clicked_mbtn_download()
{
    MMSCMibSingleton<Voq_UserProject_DataDriver>::instance()->DownloadComponentFiles(m_projectId, m_componentId,
                                                                                   m_versionId);
}

void PageTasksComponent_RowItem::slot_clicked_mbtn_delete()
{
    emit signal_delete_skp(m_versionId);
}

void PageTasksComponent_RowItem::slot_clicked_mbtn_set_default()
{
    emit signal_set_default_skp(m_versionId);
}

// LoadPicture connects this slot by name, so a finished download reaches this override. A picture
// already stored is shown without passing here and sends no signal.
void PageTasksComponent_RowItem::Slot_head_pic_loaded(QString path)
{
    // The base goes first, so showing has begun and the downloader is released before listeners
    // react.
    TaskCard::Slot_head_pic_loaded(path);
    emit signal_head_pic_loaded();
}
