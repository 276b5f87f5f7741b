#include "legacy/browse/BrowseModeSmall_RowItem.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "legacy/browse/BrowseModeSmall_ViewTable.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>

namespace {

const char kLoadingPicture[] = ":/images/voq/others/pic_default_small_when_pic_loading.png";
const char kCollected[] = ":images/voq/collections/icon_collected.png";
const char kCollectedAgain[] = ":images/voq/collections/icon_collected_again.png";

My_button *StripButton(int frames, const char *picture, const QString &tip, QWidget *parent)
{
    auto *button = new My_button(frames, parent);
    button->setImage(QString::fromLatin1(picture));
    button->setToolTip(tip);
    return button;
}

} // namespace

BrowseModeSmall_RowItem::BrowseModeSmall_RowItem(BrowseModeSmall_ViewTable *table, int pageType,
                                                 bool picturesRequested)
    : Father_Table_Flow_Row(table)
    , m_table(table)
    , m_pageType(pageType)
    , m_picturesRequested(picturesRequested)
{
    setFixedSize(190, 220);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);

    m_picture = new QLabel(this);
    m_picture->setFixedSize(182, 182);
    m_picture->setStyleSheet("border:1px solid rgb(229,229,229);");
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_nameStrip = new QWidget(this);
    m_nameStrip->setFixedSize(182, 30);
    ThisWidgetCommon::SetBackgroundColor(m_nameStrip, 229, 229, 229, 0);
    m_name = new QLabel(m_nameStrip);
    auto *nameGrid = new QGridLayout(m_nameStrip);
    ThisWidgetCommon::ZeroGridLayout(nameGrid);
    nameGrid->setColumnStretch(0, 1);
    nameGrid->setColumnMinimumWidth(2, 5);
    nameGrid->addWidget(m_name, 0, 0, Qt::AlignCenter);

    auto *grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(grid);
    grid->setRowMinimumHeight(0, 1);
    grid->setColumnMinimumWidth(0, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);
    grid->addWidget(m_picture, 1, 1);
    grid->addWidget(m_nameStrip, 2, 1);

    m_buttonBar = new QWidget(this);
    m_buttonBar->setGeometry(1, 5, 178, 32);
    m_action = StripButton(2, ":/images/voq/main/btn_download.png", QStringLiteral("下载模型文件"), m_buttonBar);
    m_deleteLocal = StripButton(2, ":/images/voq/main/btn_delete_skp.png", QStringLiteral("删除模型文件"), m_buttonBar);
    m_deleteLocal->hide();
    auto *barGrid = new QGridLayout(m_buttonBar);
    ThisWidgetCommon::ZeroGridLayout(barGrid);
    barGrid->setColumnMinimumWidth(0, 5);
    barGrid->setColumnStretch(2, 1);
    barGrid->setColumnMinimumWidth(4, 5);
    barGrid->addWidget(m_action, 0, 1, Qt::AlignCenter);
    barGrid->addWidget(m_deleteLocal, 0, 3, Qt::AlignCenter);
    m_buttonBar->raise();
    m_buttonBar->hide();

    m_collect = StripButton(2, kCollected, QStringLiteral("收藏"), this);
    m_collect->setGeometry(149, 149, 20, 20);
    m_collect->raise();
    m_collect->hide();

    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    connect(m_action, &My_button::clicked, this, &BrowseModeSmall_RowItem::slot_this_clicked);
    connect(m_deleteLocal, &My_button::clicked, this, &BrowseModeSmall_RowItem::slot_delete_skp_clicked);
    connect(m_collect, &My_button::clicked, this, &BrowseModeSmall_RowItem::slot_btn_add_to_collections_clicked);
    connect(this, &BrowseModeSmall_RowItem::signal_btn_add_to_collections_clicked, hub,
            &UiDriverManager::Slot_GatherCollection, Qt::QueuedConnection);
    connect(this, &BrowseModeSmall_RowItem::signal_btn_look_big_pic_clicked, hub, &UiDriverManager::Slot_ShowDetailImage);
    connect(this, &ListRowCore::clicked, this, &BrowseModeSmall_RowItem::slot_item_clicked);
}

void BrowseModeSmall_RowItem::SetItemData(int key, const ShowItemDataModel &item)
{
    m_key = key;
    m_item = item;
    if (item.Get_Id() < 0)
        return;
    QString path;
    m_pictureShown = false;
    if (m_pictureLoader.Request(item.Get_Id(), item.Get_Thumbnail(), true, &path) == CoverPictureLoader::Cached)
        SetPicture(path);
    if (!m_pictureShown)
        ThisImageCommon::SetLabelSquarePicture(m_picture, 180, 180, QString::fromLatin1(kLoadingPicture));
    const QString name = item.Get_Name();
    m_name->setText(name.size() > 16 ? name.left(15) + QStringLiteral("...") : name);
    m_name->setToolTip(name);
    if (MMSCMibSingleton<Cache_DataDriver>::instance()->IsItemCollected(11, item.Get_Id()))
        m_collect->setImage(QString::fromLatin1(kCollectedAgain));
}

void BrowseModeSmall_RowItem::SetPicture(const QString &path)
{
    m_pictureShown = ThisImageCommon::SetLabelSquarePicture(m_picture, 180, 180, path);
}

void BrowseModeSmall_RowItem::Slot_picture_loaded(QString path)
{
    if (m_pictureLoader.Take(path, nullptr))
        SetPicture(path);
}

bool BrowseModeSmall_RowItem::OnDownloadFinished(int id, bool ok)
{
    if (id != m_item.Get_Id())
        return false;
    if (ok)
        m_item.Set_SkpLoaded(1);
    else
        m_action->setToolTip(QStringLiteral("下载模型文件"));
    m_downloading = false;
    return true;
}

void BrowseModeSmall_RowItem::slot_this_clicked()
{
    if (m_downloading || m_item.Get_SkpLoaded() != 0)
        return;
    QString message, credit;
    if (!MMSCMibSingleton<UiDriverManager>::instance()->VerifyModelDownload(m_item.Get_Id(), message, credit)) {
        LogWarn(QString("BrowseModeSmall_RowItem::slot_this_clicked:model %1 may not be downloaded").arg(m_item.Get_Id()));
        return;
    }
    m_downloading = true;
    m_action->setToolTip(QStringLiteral("正在下载中..."));
    emit signal_this_clicked(m_item.Get_Id(), m_item.Get_SkpFile());
}

void BrowseModeSmall_RowItem::slot_delete_skp_clicked()
{
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    const QString path = hub->GetModelDownloadPathFromUrl(m_item.Get_SkpFile());
    if (!path.isEmpty())
        QFile::remove(path);
    m_item.Set_SkpLoaded(0);
    m_deleteLocal->hide();
    AfterModelFileDeleted();
}

void BrowseModeSmall_RowItem::AfterModelFileDeleted()
{
}

void BrowseModeSmall_RowItem::slot_btn_add_to_collections_clicked()
{
    connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::signal_collect_a_object, this,
            &BrowseModeSmall_RowItem::Slot_collected_succ,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
    emit signal_btn_add_to_collections_clicked(m_item.Get_Id());
}

void BrowseModeSmall_RowItem::Slot_collected_succ(int _id)
{
    if (_id == m_item.Get_Id())
        m_collect->setImage(QString::fromLatin1(kCollectedAgain));
}

void BrowseModeSmall_RowItem::slot_item_clicked()
{
    emit signal_item_clicked(m_item);
}

void BrowseModeSmall_RowItem::enterEvent(QEvent *event)
{
    Father_Table_Flow_Row::enterEvent(event);
    m_buttonBar->show();
    m_deleteLocal->setVisible(m_item.Get_SkpLoaded() != 0);
    if (!m_busy)
        m_collect->show();
}

void BrowseModeSmall_RowItem::leaveEvent(QEvent *event)
{
    Father_Table_Flow_Row::leaveEvent(event);
    if (is_selected())
        return;
    m_buttonBar->hide();
    m_collect->hide();
}
