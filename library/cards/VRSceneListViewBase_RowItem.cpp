/*
 * Draws one album card: a cover or a grid of thumbnails, the title, the tag link, a model count
 * and a delete button that appears under the mouse. SetItemData fills the card and may run again
 * for another album, so it first discards the picture requests of the last one. Covers are asked
 * for by slot number, come back through the base class to ShowCoverPicture, and land by that
 * number: slot 0 is the large cover, slots from 1 up are thumbnails. Id 0 stands for the new-album
 * card, which has no tags, count or delete button.
 */
#include "library/cards/VRSceneListViewBase_RowItem.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/LabelPictureLoader.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/lists/ListTableCore.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const char kNewAlbumPicture[] = ":images/voq/collections/bg_add_new.png";
const char kDeletePicture[] = ":images/voq/collections/icon_album_delete.png";
const int kCoverW = 173;
const int kCoverH = 138;

} // namespace

VRSceneListViewBase_RowItem::VRSceneListViewBase_RowItem(QWidget *table) : AlbumRowItemBase(table)
{
    setFixedSize(Width, Height);
    ThisWidgetCommon::SetBackgroundColor(this, 249, 249, 249, 0);

    m_body = new QWidget(this);
    m_body->setObjectName("album_body");
    // A plain QWidget paints its style sheet's border and background only with this attribute set.
    m_body->setAttribute(Qt::WA_StyledBackground);
    m_body->setStyleSheet("#album_body{border:1px solid rgb(238,238,238);background-color:rgb(255,255,255);}");
    m_body->setGeometry(0, 0, Width, Height);

    m_cover = new Clickable_QLabel(m_body);
    m_cover->setFixedSize(kCoverW, kCoverH);
    m_cover->setAlignment(Qt::AlignCenter);
    auto *thumbs = new QWidget(m_body);
    thumbs->setFixedSize(kCoverW, kCoverH);
    auto *thumbGrid = new QGridLayout(thumbs);
    ThisWidgetCommon::ZeroGridLayout(thumbGrid);
    // Slots count from 1 because 0 means the large cover. Two go in a row: slot 1 lands at row 0,
    // column 0, slot 2 at row 0, column 1, and slot 3 at row 1, column 0.
    for (int slot = 1; slot <= ThumbSlots; ++slot) {
        auto *thumb = new QLabel(thumbs);
        thumb->setFixedSize(80, 80);
        thumb->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Hidden until its own picture has come, so an unused slot leaves the cover beneath in
        // view.
        thumb->hide();
        thumbGrid->addWidget(thumb, (slot - 1) / 2, (slot - 1) % 2, Qt::AlignCenter);
        m_thumbs.insert(slot, thumb);
    }
    // The thumbnails lie over the cover in the same grid cell; without this they would take the
    // mouse events meant for the cover.
    thumbs->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_title = new QLabel(m_body);
    m_title->setTextFormat(Qt::PlainText);  // a scene or album name from the server
    m_title->setFixedSize(165, 25);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet("color:rgb(48,48,48);font:14px;");
    m_tagLink = new Clickable_QLabel(m_body);
    m_tagLink->setStyleSheet("color:rgb(48,48,48);font:12px;");
    m_tagLink->setText(QStringLiteral("标签：无"));
    m_modelCount = new QLabel(m_body);
    m_modelCount->setStyleSheet("color:rgb(143,143,143);font:12px;");

    auto *grid = new QGridLayout(m_body);
    ThisWidgetCommon::ZeroGridLayout(grid);
    grid->setContentsMargins(5, 5, 5, 0);
    grid->addWidget(m_cover, 0, 0, 1, 2, Qt::AlignHCenter);
    grid->addWidget(thumbs, 0, 0, 1, 2, Qt::AlignHCenter);
    grid->addWidget(m_title, 1, 0, 1, 2, Qt::AlignHCenter);
    grid->addWidget(m_tagLink, 2, 0, Qt::AlignLeft);
    grid->addWidget(m_modelCount, 2, 1, Qt::AlignRight);
    grid->setRowStretch(3, 1);

    // A child of the card itself, made after the body, so it is stacked above it; it is in no
    // layout and is placed by hand.
    m_delete = new My_button(1, this);
    m_delete->setImage(kDeletePicture);
    m_delete->setFixedSize(32, 32);
    m_delete->move(136, 10);
    m_delete->setToolTip(QStringLiteral("删除相册"));
    m_delete->hide();

    connect(this, &ListRowCore::clicked, this, &VRSceneListViewBase_RowItem::slot_this_clicked);
    // A press on the picture (the new-album picture too) reaches the card.
    connect(m_delete, &My_button::clicked, this, &VRSceneListViewBase_RowItem::slot_btn_album_delete_clicked);
    connect(m_tagLink, &Clickable_QLabel::clicked, this, &VRSceneListViewBase_RowItem::slot_ql_tags_clicked);
}

VRSceneListViewBase_RowItem::~VRSceneListViewBase_RowItem() = default;

void VRSceneListViewBase_RowItem::SetItemData(const ListItemDataModel &item)
{
    // Pictures of what the card showed before, still on their way, stay away.
    m_covers.Forget();
    // The labels need this as well as the loader: a picture may already have left the loader and
    // still be decoding for its label.
    ThisImageCommon::NewPictureRequest(m_cover);
    for (QLabel *thumb : qAsConst(m_thumbs))
        ThisImageCommon::NewPictureRequest(thumb);
    m_albumId = item.Get_Id();
    m_title->setText(ThisStringCommon::ElideChars(item.Get_Name(), 0, 11));
    // The new-album card ends here with its fixed picture; JSON, tags and creator are not touched
    // for it.
    if (m_albumId == 0) {
        m_tagLink->hide();
        m_modelCount->hide();
        ThisImageCommon::SetLabelPicture(m_cover, kCoverW, kCoverH, kNewAlbumPicture, false, false, true, false);
        return;
    }
    // Kept before parsing, so a click hands on the item's text even when it cannot be read as
    // JSON; the card then shows just its title.
    m_albumJson = QString::fromStdString(item.GetJson());
    Json::Value album;
    if (!ThisJsonCommon::Parse(item.GetJson(), &album))
        return;
    const QString mediaUrl = ThisJsonCommon::GetString(album, "media_url");
    const QString cover = ThisJsonCommon::GetString(album, "cover");
    m_modelCount->setText(QString("%1 个模型").arg(ThisJsonCommon::GetInt(album, "model_num")));
    ShowTags(ThisJsonCommon::GetString(album, "tags_name"));
    // A missing creator reads as -1, the same value the member starts with.
    m_creatorId = ThisJsonCommon::GetInt(ThisJsonCommon::Member(album, "creator"), "id", -1);
    const bool mine = m_creatorId == MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
    // The tag link is offered only on the user's own albums; on others it is hidden and disabled.
    m_tagLink->setVisible(mine);
    m_tagLink->setEnabled(mine);

    if (cover.isEmpty()) {
        ThisImageCommon::SetLabelPicture(m_cover, kCoverW, kCoverH, kDefaultAlbumPicture, false, false, true, false);
        return;
    }
    QStringList entries = cover.split(',');
    // A short list shows its first picture alone; a long one its thumbnails.
    if (entries.size() >= 2 && entries.size() <= 39)
        entries = entries.mid(0, 1);
    // Counted after the cut above: 3 entries become 1, while 45 stay 45 although only the first
    // few are fetched.
    m_pictureCount = entries.size();
    for (int i = 0; i < entries.size(); ++i) {
        // A single picture goes to slot 0, the large cover. With 45 entries, i = 0 to 3 give slots
        // 1 to 4, and i = 4 gives slot 5, which ends the loop.
        const int slot = m_pictureCount == 1 ? 0 : i + 1;
        // Only the four thumbnail places show pictures; the rest are not fetched.
        if (slot > ThumbSlots)
            break;
        // Cached or fetched, it reaches Slot_head_pic_loaded.
        m_covers.Request(slot, mediaUrl + entries.at(i), false, nullptr);
    }
}

void VRSceneListViewBase_RowItem::ShowCoverPicture(int slot, const QString &path)
{
    // Read and decoded off the GUI thread; a thumbnail shows once it has come.
    const LabelPictureLoader::Fit fit = LabelPictureLoader::Fitted(true, false, true);
    if (slot == 0) {
        LabelPictureLoader::Show(m_cover, kCoverW, kCoverH, path, fit);
        return;
    }
    // A number without a thumbnail gives null and the picture is dropped.
    QLabel *thumb = m_thumbs.value(slot, nullptr);
    if (!thumb)
        return;
    // The callback shows the label whatever its flag says; it holds the label's bare pointer,
    // which stays the card's child.
    LabelPictureLoader::Show(thumb, thumb->width(), thumb->height(), path, fit, [thumb](bool) { thumb->show(); });
}

void VRSceneListViewBase_RowItem::ShowTagLink(const QString &text)
{
    m_tagLink->setText(text);
}

void VRSceneListViewBase_RowItem::enterEvent(QEvent *event)
{
    Father_Table_Flow_FastReload_Row::enterEvent(event);
    // No button while the table is building its rows, when a card can appear under a mouse that
    // has not moved. A card may also have no table, hence the first test.
    if (table() && table()->is_building())
        return;
    // The new-album card has nothing to delete, and a selected card keeps the button away.
    if (m_albumId != 0 && !is_selected())
        m_delete->show();
}

void VRSceneListViewBase_RowItem::leaveEvent(QEvent *event)
{
    Father_Table_Flow_FastReload_Row::leaveEvent(event);
    // Hidden without conditions, so a card that was selected while the mouse was over it loses the
    // button as well.
    m_delete->hide();
}
