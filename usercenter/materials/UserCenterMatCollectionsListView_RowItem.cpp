/*
 * Shows one material as a card and turns clicks on it into requests that others carry out.
 * SetItemData keeps the id and JSON, then reads the collected flag and the picture list out of
 * that JSON; LoadPicture asks m_picture for the first file, whose path comes back through
 * Slot_head_pic_loaded to ShowPicture. Opening and editing go to UiDriverManager as a form key
 * plus an argument string, while deletion leaves as signal_item_delete. The collected flag decides
 * where the delete button sits, which buttons the hover shows and what the delete signal carries.
 */
#include "usercenter/materials/UserCenterMatCollectionsListView_RowItem.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "usercenter/common/UserCenterCard.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/LabelPictureLoader.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/lists/ListTableCore.h"

#include <QGridLayout>
#include <QLabel>

namespace {

namespace FILE_LOCAL {
// Passed to ShowName with the material name. The group card has a constant of the same name with
// the value 10, so a change here does not reach it.
const int kNameChars = 8;
} // namespace FILE_LOCAL

} // namespace

UserCenterMatCollectionsListView_RowItem::UserCenterMatCollectionsListView_RowItem(QWidget *table)
    : Father_Table_Flow_FastReload_Row(table)
{
    setFixedSize(Width, Height);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    auto *grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(grid);
    grid->setRowStretch(0, 1);
    grid->setRowMinimumHeight(1, 10);
    grid->setRowMinimumHeight(2, 20);
    grid->setRowMinimumHeight(3, 5);
    // Column 0 takes what column 1 leaves: 161 - 23 = 138, exactly PictureSize. Changing Width or
    // the 23 alone would break that fit.
    grid->setColumnStretch(0, 1);
    grid->setColumnMinimumWidth(1, 23);

    m_pic = new Clickable_QLabel(this);
    m_pic->setFixedSize(PictureSize, PictureSize);
    m_pic->setAlignment(Qt::AlignCenter);
    m_pic->setCursor(Qt::PointingHandCursor);
    m_pic->setStyleSheet("background:rgb(255,255,255);border:1px solid rgb(203,203,203);");
    grid->addWidget(m_pic, 0, 0);
    m_name = new QLabel(this);
    m_name->setTextFormat(Qt::PlainText);  // a material name from the server
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_name->setStyleSheet(".QLabel{color:rgb(137,150,163);font:14px;}");
    grid->addWidget(m_name, 2, 0, Qt::AlignLeft);

    m_delete = UserCenterCard::CornerButton(this, ":images/voqvr/item/btn_delete.png", QStringLiteral("删除"));
    m_rename = UserCenterCard::CornerButton(this, ":images/voqvr/item/btn_make_remark.png", QStringLiteral("改名"));
    m_edit = UserCenterCard::CornerButton(this, ":images/voqvr/item/btn_modify.png", QStringLiteral("编辑"));
    // The rename button ends at x 133, 5 pixels inside the 138-pixel picture. The delete button is
    // placed by twice its own width: were both 20 wide, rename would start at 113 and delete would
    // cover 88 to 108, again 5 pixels apart.
    m_rename->move(133 - m_rename->width(), 5);
    m_delete->move(128 - 2 * m_delete->width(), 5);
    // The delete picture is wider than the others: the edit button keeps
    // the 5-pixel gap to it rather than its own width's share.
    m_edit->move(m_delete->x() - 5 - m_edit->width(), 5);

    connect(m_pic, &Clickable_QLabel::clicked, this, &UserCenterMatCollectionsListView_RowItem::slot_this_clicked);
    connect(m_delete, &My_button::clicked, this, &UserCenterMatCollectionsListView_RowItem::slot_btn_operation_clicked);
    connect(m_rename, &My_button::clicked, this, &UserCenterMatCollectionsListView_RowItem::slot_btn_edit_name_clicked);
    connect(m_edit, &My_button::clicked, this, &UserCenterMatCollectionsListView_RowItem::slot_btn_edit_mat_clicked);
}

// The downloader, if any, goes with the card (the loader releases it).
UserCenterMatCollectionsListView_RowItem::~UserCenterMatCollectionsListView_RowItem() = default;

void UserCenterMatCollectionsListView_RowItem::SetItemData(int, const ListItemDataModel &item)
{
    // Id, name and raw JSON are taken before parsing, so a card whose JSON cannot be read still
    // has them for its clicks. It then gets no picture, and m_collected keeps its earlier value,
    // false on a new card.
    m_materialId = item.Get_Id();
    UserCenterCard::ShowName(m_name, item.Get_Name(), FILE_LOCAL::kNameChars);
    m_materialJson = QString::fromStdString(item.GetJson());
    Json::Value material;
    if (!ThisJsonCommon::Parse(item.GetJson(), &material) || !material.isObject())
        return;
    m_collected = ThisJsonCommon::GetBool(material, "from_coll");
    const QString files = ThisJsonCommon::GetString(material, "file_name");
    if (files.isEmpty())
        ThisImageCommon::SetLabelPicture(m_pic, PictureSize, PictureSize, kDefaultAlbumPicture, false, true, false,
                                         true);
    else
        LoadPicture(files, QString());
    // Rename and edit stay hidden for a collected material, so delete takes the corner. A later
    // call does not undo the move; MakeCard fills each new card once.
    if (m_collected)
        m_delete->move(m_rename->pos());
}

void UserCenterMatCollectionsListView_RowItem::LoadPicture(const QString &fileNames, const QString &urlPrefix)
{
    // "a.png,b.png" gives "a.png". Splitting an empty string still yields one empty entry, so
    // first() has something to return; with ",b.png" the first entry is empty and the card is left
    // as it was.
    const QString first = fileNames.split(',').first();
    if (first.isEmpty())
        return;
    // A picture of what the card showed before, still on its way, stays away.
    m_picture.Forget();
    ThisImageCommon::NewPictureRequest(m_pic);
    // Cached or fetched, it reaches Slot_head_pic_loaded.
    m_picture.Request(0, urlPrefix + first, true, nullptr);
}

void UserCenterMatCollectionsListView_RowItem::ShowPicture(const QString &path)
{
    // Read and decoded off the GUI thread.
    LabelPictureLoader::Show(m_pic, PictureSize, PictureSize, path, LabelPictureLoader::Fitted(true, false, true));
}

void UserCenterMatCollectionsListView_RowItem::Slot_head_pic_loaded(QString path)
{
    // The card requests one picture, under key 0, so the key is not needed afterwards; Take's
    // answer alone decides whether the path is shown.
    int key = 0;
    if (m_picture.Take(path, &key))
        ShowPicture(path);
}

void UserCenterMatCollectionsListView_RowItem::slot_this_clicked()
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowFormOnStageLevelByKeyName("FormMatItemDetail",
                                                                                      m_materialJson);
}

void UserCenterMatCollectionsListView_RowItem::slot_btn_operation_clicked()
{
    // Nothing is deleted here. The table links this signal to its owner's
    // slot_item_delete(bool,int), so both sides must keep the same argument order.
    emit signal_item_delete(m_collected, m_materialId);
}

void UserCenterMatCollectionsListView_RowItem::slot_btn_edit_name_clicked()
{
    // The group is read from the cache at the click, as the card does not store it. With group 12
    // and material 345 the form gets "EditMat/12/345".
    const int group = MMSCMibSingleton<Cache_DataDriver>::instance()->GetCurrentAlbumId();
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowFormOnStageLevelByKeyName(
        "FormUserCreateGroup", QString("EditMat/%1/%2").arg(group).arg(m_materialId));
}

void UserCenterMatCollectionsListView_RowItem::slot_btn_edit_mat_clicked()
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowFormOnStageLevelByKeyName(
        "FormUserUploadMat", "/modifyMode/" + m_materialJson);
}

void UserCenterMatCollectionsListView_RowItem::enterEvent(QEvent *event)
{
    Father_Table_Flow_FastReload_Row::enterEvent(event);
    // A card entered while the table is building shows no buttons; they wait for a later enter
    // event.
    if (table() && table()->is_building())
        return;
    m_delete->show();
    m_rename->setVisible(!m_collected);
    m_edit->setVisible(!m_collected);
}

void UserCenterMatCollectionsListView_RowItem::leaveEvent(QEvent *event)
{
    Father_Table_Flow_FastReload_Row::leaveEvent(event);
    // Hides all three whatever the collected flag says; hiding a hidden button changes nothing, so
    // one path serves both kinds of card.
    m_delete->hide();
    m_rename->hide();
    m_edit->hide();
}
