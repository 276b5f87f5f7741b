#include "library/materials/PageMatCenterListView_RowItem.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/controls/LabelPictureLoader.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/kit/labels/GN_QLabel.h"

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>

using namespace ThisJsonCommon;

PageMatCenterListView_RowItem::PageMatCenterListView_RowItem(QWidget *table)
    : Father_Table_Flow_FastReload_Row(table), m_table(table)
{
    setFixedSize(Width, Height);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);

    m_picture = new Clickable_QLabel(this);
    m_picture->setFixedSize(PictureSize, PictureSize);
    m_picture->setStyleSheet("background:rgb(255,255,255);border:1px solid rgb(203,203,203);");
    m_name = new QLabel(this);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setStyleSheet(".QLabel{color:rgb(137,150,163);font:14px;}");

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(0, 1);
    m_grid->addWidget(m_picture, 0, 0);
    m_grid->setRowMinimumHeight(1, 10);
    m_grid->setRowMinimumHeight(2, 20);
    m_grid->addWidget(m_name, 2, 0, Qt::AlignLeft);
    m_grid->setRowMinimumHeight(3, 5);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnMinimumWidth(1, 28);

    m_favour = new My_button_Style_B(2, this);
    m_favour->setImage(":images/voqvr/item/btn_favor.png");
    m_favour->setToolTip(QStringLiteral("收藏"));
    m_favour->move(133 - m_favour->width(), 5);
    m_favour->raise();
    m_favour->hide();

    connect(m_picture, &Clickable_QLabel::clicked, this, &PageMatCenterListView_RowItem::slot_this_clicked);
    connect(m_favour, &My_button::clicked, this, &PageMatCenterListView_RowItem::slot_btn_operation_clicked);
}

PageMatCenterListView_RowItem::~PageMatCenterListView_RowItem()
{
    if (m_picLoader)
        m_picLoader->deleteLater();
}

void PageMatCenterListView_RowItem::SetItemData(ListItemDataModel item)
{
    m_id = item.Get_Id();
    m_name->setText(ThisStringCommon::ElideChars(item.Get_Name(), 0, 8));
    m_name->setToolTip(ThisWidgetCommon::PlainToolTip(item.Get_Name()));
    m_json = QString::fromStdString(item.GetJson());
    Json::Value material;
    if (!Parse(item.GetJson(), &material) || !material.isObject())
        return;
    const QString pictures = GetString(material, "file_name");
    if (pictures.isEmpty())
        ThisImageCommon::SetLabelPicture(m_picture, PictureSize, PictureSize, kDefaultAlbumPicture, false, false,
                                         false, false);
    else
        LoadPicture(pictures, QString());
    m_pic = GetString(material, "pic");
    m_collected = GetBool(material, "isCollected");
    ShowCollectState(m_collected ? 1 : 0);
    const int tag = GetInt(material, "tag");
    if (tag > 0)
        ShowTagPicture(tag);
}

void PageMatCenterListView_RowItem::ShowTagPicture(int tag)
{
    // Tag pictures come with the driver's tag list; the card only reads them.
    const Json::Value record =
        MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetJson("tag/api/list", QString::number(tag));
    const QString icon = Voq_VR_DataDriver::TagIconPath(GetString(record, "pic"));
    // Looked for on disk by the worker that reads it: a missing one comes
    // back as no picture.
    if (icon.isEmpty()) {
        LogWarn(QString("PageMatCenterListView_RowItem: no tag picture of tag %1").arg(tag));
        return;
    }
    // The icon at its own size, read off the GUI thread: the label shows
    // from its arrival on.
    if (!m_tagPicture) {
        m_tagPicture = new GN_QLabel(this);
        m_tagPicture->hide();
    }
    GN_QLabel *label = m_tagPicture;
    LabelPictureLoader::LoadAsIs(label, icon, [this, label, tag](const QImage &picture) {
        if (picture.isNull()) {
            LogWarn(QString("PageMatCenterListView_RowItem: no tag picture of tag %1").arg(tag));
            return;
        }
        label->setPixmap(QPixmap::fromImage(picture));
        label->setFixedSize(picture.size());
        label->move(1, 1);
        label->show();
        label->raise();
        m_favour->raise();
    });
}

void PageMatCenterListView_RowItem::LoadPicture(QString pictures, QString prefix)
{
    PictureCacheFile::ShowOrFetch(this, m_picLoader, prefix + pictures.split(',').value(0), m_picture, PictureSize, PictureSize,
                                  &PageMatCenterListView_RowItem::Slot_head_pic_loaded);
}

void PageMatCenterListView_RowItem::ShowPictureFile(const QString &path)
{
    // Decoded and scaled off the GUI thread; shown when it comes.
    PictureCacheFile::ShowCovering(m_picture, PictureSize, PictureSize, path);
}

void PageMatCenterListView_RowItem::Slot_head_pic_loaded(QString path)
{
    ShowPictureFile(path);
    PictureCacheFile::Release(m_picLoader);
}

void PageMatCenterListView_RowItem::ShowCollectState(int state)
{
    if (state != 0 && state != 1)
        return;
    m_favour->setState(state + 1);
    m_favour->setToolTip(state == 1 ? QStringLiteral("取消收藏") : QStringLiteral("收藏"));
}

bool PageMatCenterListView_RowItem::UpdateCollectState(int id, bool collected)
{
    if (id != m_id)
        return false;
    m_collected = collected;
    ShowCollectState(collected ? 1 : 0);
    // The next detail popup reads the state from the card's JSON.
    Json::Value material;
    if (Parse(m_json.toStdString(), &material) && material.isObject()) {
        material["isCollected"] = collected;
        m_json = QString::fromStdString(Styled(material));
    }
    return true;
}

void PageMatCenterListView_RowItem::slot_this_clicked()
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowFormOnStageLevelByKeyName(DetailPopupKey(), m_json);
}

void PageMatCenterListView_RowItem::slot_btn_operation_clicked()
{
    UiDriverManager::ApiStartLoading();
    if (m_collected)
        MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiUncollectMaterial(m_id);
    else
        MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowFormOnStageLevelByKeyName(
            QStringLiteral("FormMatAddCollection"), QString::number(m_id));
    UiDriverManager::ApiCloseLoading();
}

void PageMatCenterListView_RowItem::enterEvent(QEvent *event)
{
    Father_Table_Flow_FastReload_Row::enterEvent(event);
    m_favour->show();
    m_favour->raise();
}

void PageMatCenterListView_RowItem::leaveEvent(QEvent *event)
{
    Father_Table_Flow_FastReload_Row::leaveEvent(event);
    m_favour->hide();
}
