/*
 * Draws a material group as a card with up to four cover thumbnails, or the create card when the
 * id is 0. SetItemData picks the face to show and hands a cover list to SetCoverPics, which
 * requests the files from m_covers under their thumbnail numbers; each path comes back to
 * Slot_head_pic_loaded, and ShowThumb puts it in its place. Button and picture clicks pass through
 * slots to the virtual methods OpenGroup, RequestDelete and OpenRenameForm, so a subclass can
 * change an action without new connections. The hover reads m_groupId and m_locked, both set by
 * SetItemData.
 */
#include "usercenter/materials/UserCenterMatGroups_RowItem.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "shell/UiDriverManager.h"
#include "usercenter/common/GroupCardStyles.h"
#include "usercenter/common/UserCenterCard.h"
#include "usercenter/materials/UserCenterMatGroups_ViewTable.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/LabelPictureLoader.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const char kCreatePicture[] = ":images/voqvr/item/bg_create_group.png";
const char kDeletePicture[] = ":images/voqvr/item/btn_delete.png";
const char kRenamePicture[] = ":images/voqvr/item/btn_make_remark.png";

namespace FILE_LOCAL {
// Passed to ShowName with the group name; the material card has its own constant of this name,
// with the value 8.
const int kNameChars = 10;
} // namespace FILE_LOCAL

} // namespace

UserCenterMatGroups_RowItem::UserCenterMatGroups_RowItem(UserCenterMatGroups_ViewTable *table)
    : Father_Table_Flow_FastReload_Row(table)
    , m_table(table)
{
    setFixedSize(Width, Height);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);

    auto *grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(grid);
    grid->setRowStretch(1, 1);
    grid->setRowMinimumHeight(2, 20);
    grid->setRowMinimumHeight(3, 20);
    grid->setRowMinimumHeight(4, 35);
    grid->setColumnMinimumWidth(0, 173);

    // Three widgets share cell (1, 0) and are stacked in order of creation. The area comes last,
    // so it lies on top and takes the clicks; at 171 pixels it leaves 1 pixel of the 173-pixel
    // frame uncovered on each side.
    auto *plain = new QWidget(this);
    plain->setFixedSize(173, 173);
    m_frame = new QLabel(this);
    m_frame->setFixedSize(173, 173);
    m_frame->setStyleSheet(kGroupCardFrameStyle);
    auto *area = new QWidget(this);
    area->setFixedSize(171, 171);
    area->setCursor(Qt::PointingHandCursor);
    auto *areaGrid = new QGridLayout(area);
    ThisWidgetCommon::ZeroGridLayout(areaGrid);
    // This picture and the cover area share one cell of the area, and SetItemData shows one while
    // hiding the other. Both clicks lead to the same slot.
    m_createPic = new Clickable_QLabel(area);
    m_createPic->setFixedSize(169, 169);
    // 169 high within its 171-pixel area: what lay below (the covers end at
    // 162) was cut by the area anyway.
    m_coverArea = new Clickable_QLabel(area);
    m_coverArea->setFixedSize(169, 169);
    areaGrid->addWidget(m_createPic, 0, 0, Qt::AlignCenter);
    areaGrid->addWidget(m_coverArea, 0, 0, Qt::AlignCenter);
    grid->addWidget(plain, 1, 0, Qt::AlignCenter);
    grid->addWidget(m_frame, 1, 0, Qt::AlignCenter);
    grid->addWidget(area, 1, 0, Qt::AlignCenter);

    // Places the thumbnails in the 169-pixel cover area. Across, 169 - 10 - 10 leaves 149 for
    // column 1, which holds two thumbnails of 70 with 9 between them. Down, the rows of 11, 70, 11
    // and 70 end at 162, and the stretch of row 4 takes the remaining 7.
    auto *covers = new QGridLayout(m_coverArea);
    ThisWidgetCommon::ZeroGridLayout(covers);
    covers->setRowMinimumHeight(0, 11);
    covers->setRowMinimumHeight(2, 11);
    covers->setRowStretch(4, 1);
    covers->setColumnMinimumWidth(0, 10);
    covers->setColumnMinimumWidth(2, 10);
    covers->setColumnStretch(1, 1);
    for (int key = 1; key <= 4; ++key) {
        auto *thumb = new QLabel(m_coverArea);
        thumb->setFixedSize(ThumbSize, ThumbSize);
        thumb->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Hidden under the default cover, the four keep their rows.
        QSizePolicy keep = thumb->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        thumb->setSizePolicy(keep);
        // Odd keys go left and even keys right, 1 and 2 in the upper row, 3 and 4 in the lower:
        // key 3 is bottom left. Both thumbnails of a row sit in the same cell, kept apart by their
        // alignment alone.
        const Qt::Alignment side = key % 2 ? Qt::AlignLeft : Qt::AlignRight;
        covers->addWidget(thumb, key <= 2 ? 1 : 3, 1, side);
        m_thumbs.insert(key, thumb);
    }
    m_defaultCover = new QLabel(m_coverArea);
    // From (9, 11) the 151-pixel picture reaches x 160 and y 162, so it spans the whole block of
    // thumbnails. It lets the mouse through, as they do, so that clicks land on the cover area
    // beneath.
    m_defaultCover->setFixedSize(151, 151);
    m_defaultCover->move(9, 11);
    m_defaultCover->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_defaultCover->hide();

    m_name = new QLabel(this);
    m_name->setTextFormat(Qt::PlainText);  // a group name typed by the user
    m_name->setFixedSize(170, 20);
    m_name->setStyleSheet(kGroupCardNameStyle);
    m_name->setText(QStringLiteral("这是一个测试相册"));
    grid->addWidget(m_name, 3, 0);

    m_delete = UserCenterCard::CornerButton(this, kDeletePicture, QStringLiteral("删除分组"));
    m_rename = UserCenterCard::CornerButton(this, kRenamePicture, QStringLiteral("修改别名"));
    // Rename ends at x 168. Delete steps back by twice its own width from 163, which leaves 5
    // pixels between the two when they are equally wide.
    m_rename->move(168 - m_rename->width(), 5);
    m_delete->move(163 - 2 * m_delete->width(), 5);
    // On the cover's top right, over it.
    for (My_button *button : {m_delete, m_rename})
        button->setObjectName(QStringLiteral("coverBadge"));

    connect(m_createPic, &Clickable_QLabel::clicked, this, &UserCenterMatGroups_RowItem::slot_this_clicked);
    connect(m_coverArea, &Clickable_QLabel::clicked, this, &UserCenterMatGroups_RowItem::slot_this_clicked);
    connect(m_delete, &My_button::clicked, this, &UserCenterMatGroups_RowItem::slot_btn_delete_clicked);
    connect(m_rename, &My_button::clicked, this, &UserCenterMatGroups_RowItem::slot_btn_remark_clicked);
}

// The downloader, if any, goes with the card (the loader releases it).
UserCenterMatGroups_RowItem::~UserCenterMatGroups_RowItem() = default;

void UserCenterMatGroups_RowItem::SetItemData(int, const ListItemDataModel &item)
{
    m_groupId = item.Get_Id();
    UserCenterCard::ShowName(m_name, item.Get_Name(), FILE_LOCAL::kNameChars);
    // The create card returns before any JSON is stored, so a new one emits id 0 with an empty
    // string when clicked; UserCenterMatGroups answers that id with the create form.
    if (m_groupId == 0) {
        ThisImageCommon::SetLabelPicture(m_createPic, m_createPic->width(), m_createPic->height(), kCreatePicture,
                                         false, true, true, false);
        m_createPic->show();
        m_coverArea->hide();
        return;
    }
    m_groupJson = QString::fromStdString(item.GetJson());
    // Switched before the JSON is parsed, so a group whose JSON cannot be read still has a
    // clickable cover area. Its m_locked keeps the earlier value, false on a new card.
    m_createPic->hide();
    m_coverArea->show();
    Json::Value group;
    if (!ThisJsonCommon::Parse(item.GetJson(), &group) || !group.isObject())
        return;
    const QString cover = ThisJsonCommon::GetString(group, "cover");
    m_locked = ThisJsonCommon::GetBool(group, "state");
    if (cover.isEmpty()) {
        ThisImageCommon::SetLabelPicture(m_defaultCover, m_defaultCover->width(), m_defaultCover->height(),
                                         kDefaultAlbumPicture, false, true, false, true);
        m_defaultCover->show();
        for (QLabel *thumb : qAsConst(m_thumbs))
            thumb->hide();
        return;
    }
    SetCoverPics(cover, QString());
}

void UserCenterMatGroups_RowItem::SetCoverPics(const QString &coverList, const QString &urlPrefix)
{
    // Empty parts are kept so that the position in the list stays the thumbnail number:
    // "a.png,,c.png" fills thumbnails 1 and 3 and leaves 2 without a request. m_pictureCount is
    // then 3, as it counts the empty entry too.
    const QStringList entries = coverList.split(',', Qt::KeepEmptyParts, Qt::CaseSensitive);
    m_pictureCount = entries.size();
    // Pictures of what the card showed before, still on their way, stay away.
    m_covers.Forget();
    for (QLabel *thumb : qAsConst(m_thumbs))
        ThisImageCommon::NewPictureRequest(thumb);
    // The loop is not limited to four. A fifth entry is requested under key 5, for which ShowThumb
    // finds no label and returns.
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).isEmpty())
            continue;
        // Cached or fetched, it reaches Slot_head_pic_loaded.
        m_covers.Request(i + 1, urlPrefix + entries.at(i), true, nullptr);
    }
}

void UserCenterMatGroups_RowItem::ShowThumb(int key, const QString &path)
{
    QLabel *thumb = m_thumbs.value(key, nullptr);
    if (!thumb)
        return;
    // Read and decoded off the GUI thread; the thumbnail stays empty until then.
    LabelPictureLoader::Show(thumb, ThumbSize, ThumbSize, path, LabelPictureLoader::Fitted(true, false, true));
}

void UserCenterMatGroups_RowItem::Slot_head_pic_loaded(QString path)
{
    // The path alone does not tell which thumbnail it belongs to; Take gives back the key under
    // which SetCoverPics requested it. When Take refuses the path, nothing is drawn.
    int key = 0;
    if (m_covers.Take(path, &key))
        ShowThumb(key, path);
}

void UserCenterMatGroups_RowItem::OpenGroup()
{
    emit signal_this_clicked(m_groupId, m_groupJson);
}

void UserCenterMatGroups_RowItem::RequestDelete()
{
    emit signal_album_delete(m_groupId);
}

void UserCenterMatGroups_RowItem::OpenRenameForm()
{
    // Group 42 is passed as "modify/42"; the prefix sets this apart from creating a group, which
    // sends the same form key with empty arguments.
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowFormOnStageLevelByKeyName(
        "FormUserCreateGroup", QString("modify/%1").arg(m_groupId));
}

void UserCenterMatGroups_RowItem::slot_this_clicked()
{
    OpenGroup();
}

void UserCenterMatGroups_RowItem::slot_btn_delete_clicked()
{
    RequestDelete();
}

void UserCenterMatGroups_RowItem::slot_btn_remark_clicked()
{
    OpenRenameForm();
}

void UserCenterMatGroups_RowItem::enterEvent(QEvent *event)
{
    Father_Table_Flow_FastReload_Row::enterEvent(event);
    // A selected card keeps the look it has, here and in leaveEvent, so moving the pointer across
    // it changes neither styles nor buttons.
    if (is_selected() || (table() && table()->is_building()))
        return;
    // Only the buttons depend on this test: the create card and a locked group still get the hover
    // frame and name colour.
    if (m_groupId != 0 && !m_locked) {
        m_rename->show();
        m_delete->show();
    }
    m_frame->setStyleSheet(kGroupCardFrameHoverStyle);
    m_name->setStyleSheet(kGroupCardNameHoverStyle);
}

void UserCenterMatGroups_RowItem::leaveEvent(QEvent *event)
{
    Father_Table_Flow_FastReload_Row::leaveEvent(event);
    if (is_selected())
        return;
    // Undoes everything enterEvent may have set. Unlike there, is_building() is not asked, so a
    // card left during a build still returns to its plain look.
    m_rename->hide();
    m_delete->hide();
    m_frame->setStyleSheet(kGroupCardFrameStyle);
    m_name->setStyleSheet(kGroupCardNameStyle);
}
