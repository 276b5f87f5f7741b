/*
 * Draws one card of the album grid: either the new-album picture, for id 0, or a panel with title,
 * tags, model count and covers. SetData chooses between the two and reads the album's JSON, then
 * LoadCovers requests the pictures, which arrive one by one and are placed by ShowCoverPicture.
 * Albums show either a single large cover or four thumbnails, decided by the number of covers.
 * Hovering over an album brings up its delete button.
 */
#include "legacy/collections/PageCollectionsIndex_RowItem.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/LabelPictureLoader.h"
#include "widgets/kit/labels/C_TextButton.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/lists/ListTableCore.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const char kNewAlbumPicture[] = ":images/voq/collections/bg_add_new.png";
const char kDeletePicture[] = ":images/voq/collections/icon_album_delete.png";
// The face is the 188 by 248 frame less its border of one pixel on each side.
const int kFaceW = 186;
const int kFaceH = 246;
// Two thumbnails take 160 of the 165-pixel column, leaving a gap of 5 between them, equal to the
// row gap set in BuildPanel.
const int kThumbSide = 80;
const int kCoverSide = 175;
// The column of the thumbnails, the tags link and the count, centred in the
// panel whether or not the tags link shows.
const int kColumnW = 165;
const int kTitleH = 25;
const int kTitleRowH = 30;

// A cached cover is read and decoded off the GUI thread; a picture compiled
// into the program shows at once.
void ShowPicture(QLabel *label, int width, int height, const QString &path)
{
    LabelPictureLoader::Show(label, width, height, path, LabelPictureLoader::Fitted(false, true, false));
}

} // namespace

PageCollectionsIndex_RowItem::PageCollectionsIndex_RowItem(QWidget *table, int) : AlbumRowItemBase(table)
{
    // BuildCard has to run first, as BuildPanel places its widgets inside m_face. The connections
    // need the widgets of both.
    BuildCard();
    BuildPanel();
    connect(m_newAlbum, &Clickable_QLabel::clicked, this, &PageCollectionsIndex_RowItem::slot_this_clicked);
    connect(m_panel, &Clickable_QLabel::clicked, this, &PageCollectionsIndex_RowItem::slot_this_clicked);
    connect(m_delete, &My_button::clicked, this, &PageCollectionsIndex_RowItem::slot_btn_album_delete_clicked);
    connect(m_tags, &C_TextButton::clicked, this, &PageCollectionsIndex_RowItem::slot_ql_tags_clicked);
}

void PageCollectionsIndex_RowItem::BuildCard()
{
    setFixedSize(Width, Height);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_backPlate = new QWidget(this);
    m_backPlate->setFixedSize(190, 250);
    ThisWidgetCommon::SetBackgroundColor(m_backPlate, 249, 249, 249, 0);
    m_frame = new QWidget(this);
    m_frame->setFixedSize(188, 248);
    m_frame->setAttribute(Qt::WA_StyledBackground);
    m_frame->setStyleSheet("border:1px solid rgb(238,238,238);background-color:rgb(255,255,255);");
    m_face = new QWidget(this);
    m_face->setFixedSize(188, 248);
    m_face->setCursor(Qt::PointingHandCursor);
    m_cardGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_cardGrid);
    // Column 0 takes the spare width, so the 190-pixel card stands at the right edge of the row
    // item.
    m_cardGrid->setColumnStretch(0, 1);
    m_cardGrid->setColumnMinimumWidth(1, 190);
    // The three layers share one cell and stack in order of creation: the plate shows as a
    // one-pixel rim around the frame, and the face lies on top.
    for (QWidget *layer : {m_backPlate, m_frame, m_face})
        m_cardGrid->addWidget(layer, 0, 1, Qt::AlignCenter);

    // Positioned by hand outside the layout and raised above the face, so that it gets its own
    // clicks. It stays hidden until the pointer enters the card.
    m_delete = new My_button(1, this);
    m_delete->setImage(kDeletePicture);
    m_delete->setToolTip(QStringLiteral("删除相册"));
    m_delete->setGeometry(148, 10, 32, 32);
    m_delete->hide();
    m_delete->raise();
}

void PageCollectionsIndex_RowItem::BuildPanel()
{
    m_newAlbum = new Clickable_QLabel(m_face);
    m_newAlbum->setFixedSize(kFaceW, kFaceH);
    m_panel = new Clickable_QLabel(m_face);
    m_panel->setFixedSize(kFaceW, kFaceH);
    ThisWidgetCommon::SetBackgroundColor(m_panel, 251, 251, 251, 0);
    m_faceGrid = new QGridLayout(m_face);
    ThisWidgetCommon::ZeroGridLayout(m_faceGrid);
    // The new-album picture and the panel occupy the same cell; SetData shows one and hides the
    // other.
    m_faceGrid->addWidget(m_newAlbum, 0, 0);
    m_faceGrid->addWidget(m_panel, 0, 0);

    m_title = new QLabel(m_panel);
    m_title->setTextFormat(Qt::PlainText);
    // As wide as the cover: eleven characters and the dots read whole.
    m_title->setFixedSize(kCoverSide, kTitleH);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet("color:rgb(48,48,48);font:14px;");
    // Mouse events pass through the title to the panel, so a click on it counts as a click on the
    // card. The thumbnails and the single cover do the same.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_title->setText(QStringLiteral("这是一个测试相册"));
    m_tags = new C_TextButton(m_panel);
    m_tags->setFixedSize(kColumnW, 15);
    m_tags->setStyleSheet("color:rgb(48,48,48);font:12px;");
    m_tags->setText(QStringLiteral("标签：无"));
    m_hiddenCount = new QLabel(QStringLiteral("30个模型"), m_panel);
    m_hiddenCount->setStyleSheet("color:rgb(143,143,143);font:12px;");
    m_hiddenCount->hide();
    m_modelCount = new QLabel(QStringLiteral("30张图片"), m_panel);
    m_modelCount->setStyleSheet("color:rgb(143,143,143);font:12px;");

    m_panelGrid = new QGridLayout(m_panel);
    ThisWidgetCommon::ZeroGridLayout(m_panelGrid);
    m_panelGrid->setRowMinimumHeight(0, kTitleRowH);
    m_panelGrid->setRowMinimumHeight(2, 5);
    m_panelGrid->setRowStretch(4, 1);
    m_panelGrid->setRowMinimumHeight(6, 3);
    m_panelGrid->setRowMinimumHeight(8, 10);
    // Column 1 keeps its width and the margins on both sides share the rest:
    // the tags link (hidden on other users' albums) does not decide it.
    m_panelGrid->setColumnStretch(0, 1);
    m_panelGrid->setColumnMinimumWidth(1, kColumnW);
    m_panelGrid->setColumnStretch(2, 1);
    m_panelGrid->addWidget(m_title, 0, 0, 1, 3, Qt::AlignCenter);
    for (int key = 1; key <= Thumbs; ++key) {
        auto *thumb = new QLabel(m_panel);
        thumb->setFixedSize(kThumbSide, kThumbSide);
        thumb->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Hidden under a single cover, the four keep their rows.
        QSizePolicy keep = thumb->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        thumb->setSizePolicy(keep);
        // Keys 1 and 2 go to the upper row, 3 and 4 to the lower; odd keys align left and even
        // ones right. Key 3 is therefore the lower left picture.
        const int row = key <= 2 ? 1 : 3;
        m_panelGrid->addWidget(thumb, row, 1, key % 2 ? Qt::AlignLeft : Qt::AlignRight);
        m_thumbs.insert(key, thumb);
    }
    m_panelGrid->addWidget(m_tags, 5, 1);
    // Both counts share one cell, which works because this one is hidden.
    m_panelGrid->addWidget(m_hiddenCount, 7, 1, Qt::AlignLeft);
    m_panelGrid->addWidget(m_modelCount, 7, 1, Qt::AlignLeft);

    // The large cover lies over the grid instead of in it. Its x of 5 roughly centres 175 in the
    // 186-pixel panel, and its y is (30 + 25) / 2 = 27, just under the title. Raising it puts it
    // above the thumbnails.
    m_singleCover = new QLabel(m_panel);
    m_singleCover->setFixedSize(kCoverSide, kCoverSide);
    m_singleCover->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Below the title's label, centred in its row.
    m_singleCover->move(5, (kTitleRowH + kTitleH) / 2);
    m_singleCover->raise();
    m_singleCover->hide();
}

void PageCollectionsIndex_RowItem::SetData(int, const ListItemDataModel &item)
{
    // Kept for the hover handler too, which offers no delete button on the card with id 0.
    m_albumId = item.Get_Id();
    m_title->setText(ThisStringCommon::ElideChars(item.Get_Name(), 0, 11));
    if (m_albumId == 0) {
        ShowPicture(m_newAlbum, kFaceW, kFaceH, kNewAlbumPicture);
        m_newAlbum->show();
        m_panel->hide();
        return;
    }
    m_albumJson = QString::fromStdString(item.GetJson());
    m_newAlbum->hide();
    m_panel->show();
    Json::Value album;
    if (!ThisJsonCommon::ParseObject(m_albumJson, &album)) {
        // The title alone: no count, no tags, no covers.
        m_modelCount->hide();
        m_tags->hide();
        return;
    }
    const QString mediaUrl = ThisJsonCommon::GetString(album, "media_url");
    const QString cover = ThisJsonCommon::GetString(album, "cover");
    m_modelCount->setText(QStringLiteral("%1 个模型").arg(ThisJsonCommon::GetInt(album, "model_num")));
    ShowTags(ThisJsonCommon::GetString(album, "tags_name"));
    // A creator without an id is recorded as -1.
    m_creatorId = ThisJsonCommon::GetInt(ThisJsonCommon::Member(album, "creator"), "id", -1);
    // Only the signed-in user's own albums keep the tags link. It must accept mouse events itself,
    // or the click would fall through to the panel and count as a click on the album.
    if (m_creatorId == MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId()) {
        m_tags->setEnabled(true);
        m_tags->setClickEnabled(true);
        m_tags->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    } else {
        m_tags->hide();
    }
    // An empty string has to be caught here: split() would return one empty part, and LoadCovers
    // would request the bare media address as a picture.
    if (cover.isEmpty()) {
        ShowSingleCover(kDefaultAlbumPicture);
        return;
    }
    LoadCovers(cover, mediaUrl);
}

void PageCollectionsIndex_RowItem::LoadCovers(const QString &cover, const QString &mediaUrl)
{
    // Covers come as one comma-separated text. "a,b,c" is cut to "a" and shown large, while
    // "a,b,c,d" fills the four thumbnails.
    QStringList parts = cover.split(',');
    // Two or three covers show the first alone; one, or four and more, stay.
    if (parts.size() == 2 || parts.size() == 3)
        parts = parts.mid(0, 1);
    // Set before the first request, because ShowCoverPicture reads it to choose between the large
    // cover and the thumbnails, and a refused request calls it at once.
    m_coverCount = parts.size();
    for (int j = 0; j < parts.size(); ++j) {
        // Keys start at 1 to match those of m_thumbs. The path is only an output argument here and
        // is not used afterwards.
        QString path;
        // Cached or fetched, a picture reaches the loaded slot.
        switch (m_covers.Request(j + 1, mediaUrl + parts.at(j), true, &path)) {
        case CoverPictureLoader::Refused:
            // An address that would leave the picture folder is not fetched.
            ShowCoverPicture(j + 1, kDefaultAlbumPicture);
            break;
        case CoverPictureLoader::Queued:
            break;
        }
    }
}

void PageCollectionsIndex_RowItem::ShowSingleCover(const QString &path)
{
    // The one cover lies where the four would: they go under it, not beside.
    ShowPicture(m_singleCover, kCoverSide, kCoverSide, path);
    m_singleCover->show();
    for (QLabel *thumb : qAsConst(m_thumbs))
        thumb->hide();
}

void PageCollectionsIndex_RowItem::ShowCoverPicture(int key, const QString &path)
{
    // The count decides, not the key: a lone cover has key 1, as the first thumbnail does. With
    // several covers, a key that has no thumbnail, such as 5, is ignored.
    if (m_coverCount < 2) {
        ShowSingleCover(path);
        return;
    }
    if (QLabel *thumb = m_thumbs.value(key, nullptr))
        ShowPicture(thumb, kThumbSide, kThumbSide, path);
}

void PageCollectionsIndex_RowItem::ShowTagLink(const QString &text)
{
    // Changes only the text; whether the link is visible is settled in SetData.
    m_tags->setText(text);
}

void PageCollectionsIndex_RowItem::enterEvent(QEvent *event)
{
    Father_Table_Flow_FastReload_Row::enterEvent(event);
    // While the card is selected, neither entering nor leaving changes the button, so one already
    // showing remains after the pointer has left.
    if (!is_selected() && m_albumId != 0)
        m_delete->show();
}

void PageCollectionsIndex_RowItem::leaveEvent(QEvent *event)
{
    Father_Table_Flow_FastReload_Row::leaveEvent(event);
    if (!is_selected())
        m_delete->hide();
}
