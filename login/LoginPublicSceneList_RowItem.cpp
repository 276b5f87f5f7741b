#include "login/LoginPublicSceneList_RowItem.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "widgets/kit/controls/LabelPictureLoader.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QGridLayout>
#include <QLabel>

namespace {
const char *const kNoPicture = ":images/voqvr/other/bg_item_no_pic.png";

// The picture as it is when it fits the label, a larger one scaled to cover it.
const LabelPictureLoader::Fit kFit = LabelPictureLoader::Fitted(false, false, false);
} // namespace

LoginPublicSceneList_RowItem::LoginPublicSceneList_RowItem(QWidget *table) : Father_Table_Flow_FastReload_Row(table)
{
    setFixedSize(183, 178);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    set_pass_mouse_to_parent(true);

    m_picture = new Clickable_QLabel(this);
    m_picture->setFixedSize(173, 138);
    m_picture->setCursor(Qt::ArrowCursor);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);  // a scene name from the server
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet("color:rgb(137,150,163);font:14px;");

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(0, 1);
    m_grid->setRowMinimumHeight(1, 10);
    m_grid->setRowMinimumHeight(2, 20);
    m_grid->setRowMinimumHeight(3, 5);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnMinimumWidth(1, 10);
    m_grid->addWidget(m_picture, 0, 0);
    m_grid->addWidget(m_title, 2, 0, Qt::AlignLeft);
}

LoginPublicSceneList_RowItem::~LoginPublicSceneList_RowItem()
{
    // A picture still on its way is dropped with the card.
    if (m_loader)
        m_loader->deleteLater();
}

void LoginPublicSceneList_RowItem::SetItemData(ListItemDataModel item, int)
{
    m_item = item;
    m_sceneId = item.Get_Id();
    m_title->setText(ThisStringCommon::ElideChars(item.Get_Name(), 0, 11));
    Json::Value scene;
    if (!ThisJsonCommon::Parse(item.GetJson(), &scene))
        return;
    const QString pictures = ThisJsonCommon::GetString(scene, "pic");
    if (pictures.isEmpty()) {
        m_path.clear();
        ThisImageCommon::SetLabelPicture(m_picture, m_picture->width(), m_picture->height(), kDefaultAlbumPicture,
                                         false, false, false, false);
        return;
    }
    LoadPicture(pictures, QString());
}

void LoginPublicSceneList_RowItem::LoadPicture(QString pictures, QString prefix)
{
    const QString url = prefix + pictures.split(',').value(0);
    const QString path = PictureCacheFile::LocalPath(url);
    m_path = path;
    // The placeholder shows until the picture is read and decoded off the
    // GUI thread, or fetched.
    ThisImageCommon::SetLabelPicture(m_picture, m_picture->width(), m_picture->height(), kNoPicture, false, false,
                                     false, false);
    // An address that leads out of the picture folder keeps the placeholder;
    // whether the cache holds the picture, the worker that reads it finds out.
    if (path.isEmpty())
        return;
    PictureCacheFile::ShowOrFetch(this, m_loader, url, m_picture, m_picture->width(), m_picture->height(),
                                  &LoginPublicSceneList_RowItem::Slot_head_pic_loaded, kFit);
}

void LoginPublicSceneList_RowItem::Slot_head_pic_loaded(QString path)
{
    if (path != m_path)
        return;
    // Decoded already as its download saved it, most often.
    PictureCacheFile::ShowFitted(m_picture, m_picture->width(), m_picture->height(), path, kFit);
    if (m_loader) {
        m_loader->deleteLater();
        m_loader = nullptr;
    }
}
