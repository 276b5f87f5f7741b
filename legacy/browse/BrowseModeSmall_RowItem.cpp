/*
 * Draws one model card and carries out what the user does with it: download the file or open its
 * folder, delete the local copy, collect the model, ask for its details or drag it into another
 * program. SetItemData stores the item, and the other methods read that copy; its loaded flag
 * chooses between the download look and the open-folder look. A download is requested by
 * signal_this_clicked, and the card ignores further download clicks until OnDownloadFinished
 * arrives with its id. On page type 399 the action button opens the folder of the card's picture
 * instead.
 */
#include "legacy/browse/BrowseModeSmall_RowItem.h"

#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "legacy/browse/BrowseModeSmall_ViewTable.h"
#include "shell/UiDriverManager.h"
#include "app/helpers/MessageAsker.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/LabelPictureLoader.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace {

const char kLoadingPicture[] = ":/images/voq/others/pic_default_small_when_pic_loading.png";
const char kCollected[] = ":images/voq/collections/icon_collected.png";
const char kCollectedAgain[] = ":images/voq/collections/icon_collected_again.png";
const char kDownload[] = ":/images/voq/main/btn_download.png";
const char kDownloadToll[] = ":/images/voq/main/btn_download_toll.png";
const char kOpenFolder[] = ":/images/voq/main/btn_open_folder.png";

My_button *StripButton(int frames, const char *picture, const QString &tip, QWidget *parent)
{
    auto *button = new My_button(frames, parent);
    button->setImage(QString::fromLatin1(picture));
    button->setToolTip(tip);
    return button;
}

// The model web site's base address, without a final "/".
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
    // Mouse events pass through the picture to the card, so a click or drag that begins on it is
    // the card's own.
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_nameStrip = new QWidget(this);
    m_nameStrip->setFixedSize(182, 30);
    ThisWidgetCommon::SetBackgroundColor(m_nameStrip, 229, 229, 229, 0);
    m_name = new QLabel(m_nameStrip);
    m_name->setTextFormat(Qt::PlainText);  // a model's name, from the server
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_link = StripButton(1, ":/images/voq/main/btn_look_good.png", QStringLiteral("网站模型链接"), m_nameStrip);
    m_link->hide();
    m_nameGrid = new QGridLayout(m_nameStrip);
    ThisWidgetCommon::ZeroGridLayout(m_nameGrid);
    m_nameGrid->setColumnStretch(0, 1);
    m_nameGrid->setColumnMinimumWidth(2, 5);
    m_nameGrid->addWidget(m_name, 0, 0, Qt::AlignCenter);
    m_nameGrid->addWidget(m_link, 0, 1, Qt::AlignCenter);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowMinimumHeight(0, 1);
    m_grid->setColumnMinimumWidth(0, 1);
    m_grid->setRowStretch(3, 1);
    m_grid->setColumnStretch(2, 1);
    m_grid->addWidget(m_picture, 1, 1);
    m_grid->addWidget(m_nameStrip, 2, 1);

    // The button bar, the downloaded mark and the two corner buttons are in no layout. They lie
    // over the picture at fixed places, and raise() keeps them above it.
    m_buttonBar = new QWidget(this);
    m_buttonBar->setFixedSize(178, 32);
    m_buttonBar->move(1, 5);
    m_action = StripButton(2, kDownload, QStringLiteral("下载模型文件"), m_buttonBar);
    m_deleteLocal = StripButton(2, ":/images/voq/main/btn_delete_skp.png", QStringLiteral("删除模型文件"), m_buttonBar);
    m_deleteLocal->hide();
    m_barGrid = new QGridLayout(m_buttonBar);
    ThisWidgetCommon::ZeroGridLayout(m_barGrid);
    m_barGrid->setColumnMinimumWidth(0, 5);
    m_barGrid->setColumnStretch(2, 1);
    m_barGrid->setColumnMinimumWidth(4, 5);
    m_barGrid->addWidget(m_action, 0, 1, Qt::AlignCenter);
    m_barGrid->addWidget(m_deleteLocal, 0, 3, Qt::AlignCenter);
    m_buttonBar->raise();
    m_buttonBar->hide();

    m_downloadedMark = new QLabel(this);
    ThisImageCommon::SetLabelSquarePicture(m_downloadedMark, 32, 32, QStringLiteral(":/images/voq/main/icon_downloaded.png"));
    m_downloadedMark->setToolTip(QStringLiteral("已下载"));
    m_downloadedMark->setGeometry(143, 143, 32, 32);
    m_downloadedMark->raise();
    m_downloadedMark->hide();

    m_collect = StripButton(2, kCollected, QStringLiteral("收藏"), this);
    m_collect->setGeometry(149, 149, 20, 20);
    m_collect->raise();
    m_collect->hide();

    m_bigPicture = StripButton(2, ":/images/voq/main/btn_look_big_image.png", QStringLiteral("查看大图"), this);
    m_bigPicture->setGeometry(10, 148, 24, 24);
    m_bigPicture->raise();
    m_bigPicture->hide();

    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    connect(m_action, &My_button::clicked, this, &BrowseModeSmall_RowItem::slot_this_clicked);
    connect(m_link, &My_button::clicked, this, &BrowseModeSmall_RowItem::slot_look_good_clicked);
    connect(m_deleteLocal, &My_button::clicked, this, &BrowseModeSmall_RowItem::slot_delete_skp_clicked);
    connect(this, &BrowseModeSmall_RowItem::signal_btn_look_big_pic_clicked, hub, &UiDriverManager::Slot_ShowDetailImage);
    connect(m_collect, &My_button::clicked, this, &BrowseModeSmall_RowItem::slot_btn_add_to_collections_clicked);
    // Queued, so the hub takes up the request only after the button's click has been dealt with.
    connect(this, &BrowseModeSmall_RowItem::signal_btn_add_to_collections_clicked, hub,
            &UiDriverManager::Slot_GatherCollection, Qt::QueuedConnection);
    // A click on the card and one on the big-picture button go the same way: both send the whole
    // item to the hub's Slot_ShowDetailAndDownload.
    connect(this, &ListRowCore::clicked, this, &BrowseModeSmall_RowItem::slot_item_clicked);
    connect(m_bigPicture, &My_button::clicked, this, &BrowseModeSmall_RowItem::slot_item_clicked);
    connect(this, &BrowseModeSmall_RowItem::signal_item_clicked, hub, &UiDriverManager::Slot_ShowDetailAndDownload);
}

BrowseModeSmall_RowItem::~BrowseModeSmall_RowItem() = default;

void BrowseModeSmall_RowItem::SetItemData(int key, const ShowItemDataModel &item)
{
    m_key = key;
    m_item = item;
    // With a negative id the item is stored but the card's look is left as it is; enterEvent and
    // leaveEvent pass over such a card too.
    if (item.Get_Id() < 0)
        return;
    // The loading picture shows until the item's picture has been read (off
    // the GUI thread) or fetched; one of an earlier item stays away.
    m_pictureLoader.Forget();
    ThisImageCommon::SetLabelSquarePicture(m_picture, 180, 180, QString::fromLatin1(kLoadingPicture));
    QString path;
    // Cards of the first batch go to the front of the picture queue.
    // Cached or fetched, it reaches Slot_picture_loaded.
    m_pictureLoader.Request(item.Get_Id(), item.Get_Thumbnail(), m_picturesRequested, &path);
    // Kept for page type 399, where the action button opens the folder of this file.
    m_localPicture = path;
    const QString name = item.Get_Name();
    // A name of 17 characters is cut to 15 plus dots, one of 16 stays whole; the tooltip carries
    // the full name.
    m_name->setText(name.size() > 16 ? name.left(15) + QStringLiteral("...") : name);
    m_name->setToolTip(ThisWidgetCommon::PlainToolTip(name));
    ApplyActionLook();
    if (MMSCMibSingleton<Cache_DataDriver>::instance()->IsItemCollected(11, item.Get_Id()))
        m_collect->setImage(QString::fromLatin1(kCollectedAgain));
    m_link->setVisible(item.Get_ServerType() == 0);
}

void BrowseModeSmall_RowItem::ApplyActionLook()
{
    // The download picture goes on first, and ApplyOpenLook replaces it when the file is local or
    // the page type is 399.
    m_action->setImage(QString::fromLatin1(m_item.Get_IsFree() == 1 ? kDownloadToll : kDownload));
    ApplyOpenLook();
}

// Changes the button only when there is something to open; otherwise the picture and tooltip set
// before it stay. The downloaded mark follows the loaded flag, except on page type 399, where it
// stays hidden.
void BrowseModeSmall_RowItem::ApplyOpenLook()
{
    if (m_pageType == 399) {
        m_action->setImage(QString::fromLatin1(kOpenFolder));
        m_action->setToolTip(QStringLiteral("打开所在文件夹"));
    } else if (m_item.Get_SkpLoaded() != 0) {
        m_action->setImage(QString::fromLatin1(kOpenFolder));
        m_action->setToolTip(QStringLiteral("拖动模型到SketchUp中"));
    }
    m_downloadedMark->setVisible(m_pageType != 399 && m_item.Get_SkpLoaded() != 0);
}

void BrowseModeSmall_RowItem::SetPicture(const QString &path)
{
    LabelPictureLoader::Show(m_picture, 180, 180, path, LabelPictureLoader::Square());
}

void BrowseModeSmall_RowItem::Slot_picture_loaded(QString path)
{
    if (m_pictureLoader.Take(path, nullptr))
        SetPicture(path);
}

// The result tells the caller whether this card was meant. A failure puts the download tooltip
// back in place of the one about a running download, and in both cases the button takes clicks
// again.
bool BrowseModeSmall_RowItem::OnDownloadFinished(int id, bool ok)
{
    if (id != m_item.Get_Id())
        return false;
    if (ok) {
        m_item.Set_SkpLoaded(1);
        ApplyOpenLook();
    } else {
        m_action->setToolTip(QStringLiteral("下载模型文件"));
    }
    m_downloading = false;
    return true;
}

// Goes from the cheapest answer to the dearest: a local file is opened, a click during a download
// is dropped, then the user is asked about the price, and only after a yes does the hub verify the
// download. The download itself is left to the receiver of signal_this_clicked.
void BrowseModeSmall_RowItem::slot_this_clicked()
{
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    if (m_pageType == 399) {
        OpenContainingFolder(m_localPicture);
        return;
    }
    if (m_item.Get_SkpLoaded() != 0) {
        OpenContainingFolder(hub->GetModelDownloadPathFromUrl(m_item.Get_SkpFile()));
        return;
    }
    if (m_downloading)
        return;
    if (m_item.Get_IsFree() > 0) {
        MessageQuestion ask;
        ask.icon = MessageQuestion::Question;
        ask.title = QStringLiteral("温馨提示:");
        ask.text = QStringLiteral("下载该模型需花费 %1 积分(不会重复扣除)，是否继续?").arg(m_item.Get_Price());
        ask.buttons = QStringList{QStringLiteral("是"), QStringLiteral("取消")};
        ask.defaultButton = 0;
        ask.escapeButton = 1;
        // The answer is the button's index: 0 is yes, 1 is cancel and also what Escape gives.
        // Anything but 0 ends here, before the hub is asked.
        if (MessageAsker::Ask(ask) != 0)
            return;
    }
    QString message, credit;
    if (hub->VerifyModelDownload(m_item.Get_Id(), message, credit)) {
        // Set before the signal: should the receiver report the end at once, OnDownloadFinished
        // clears the flag, and setting it afterwards would leave the card blocked.
        m_downloading = true;
        ApplyActionLook();
        m_action->setToolTip(QStringLiteral("正在下载中..."));
        emit signal_this_clicked(m_item.Get_Id(), m_item.Get_SkpFile());
        return;
    }
    QString text = QStringLiteral("模型下载验证失败:%1").arg(message);
    // With a wrong token or an account that is no designer's, credits are not the cause, so
    // balance and price are left out. The test reads the message's own wording, so it has to
    // change along with that text.
    if (!message.contains(QStringLiteral("token信息错误")) && !message.contains(QStringLiteral("登陆账号并非设计师")))
        text += QStringLiteral(" 剩余积分%1，下载该模型所需积分%2。").arg(credit).arg(m_item.Get_Price());
    MessageQuestion box;
    box.icon = MessageQuestion::Warning;
    box.title = QStringLiteral("Quorvan云设计_温馨提示:");
    box.text = text;
    box.buttons = QStringList{QStringLiteral("知道了"), QStringLiteral("去充值中心")};
    box.escapeButton = 0;
    if (MessageAsker::Ask(box) == 1)
        hub->SetLoginUserField(QString::fromStdString(URL_ACCOUNT_RECHARGE));
}

// Selects the file in Explorer and tells the user that it can be dragged. If the file is gone,
// slot_delete_skp_clicked clears the loaded flag, and outside page type 399 the next click offers
// the download again.
void BrowseModeSmall_RowItem::OpenContainingFolder(const QString &path)
{
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        ThisWidgetCommon::SelectInExplorer(path);
        MMSCMibSingleton<UiDriverManager>::instance()->ShowMessageToTrayIconBubble(
            1, QStringLiteral("Quorvan云设计_温馨提示:"),
            QStringLiteral("按住鼠标左键并移动，可以直接把模型拖拽进SketchUp使用。"), QString());
        return;
    }
    slot_delete_skp_clicked();
    LogWarn(QStringLiteral("BrowseModeSmall_RowItem::slot_this_clicked():打开目录失败-%1").arg(path));
}

void BrowseModeSmall_RowItem::slot_delete_skp_clicked()
{
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    const QString path = hub->GetModelDownloadPathFromUrl(m_item.Get_SkpFile());
    if (path.isEmpty()) {
        // The address would leave the download folder: nothing of it is ours to remove.
        LogWarn(QStringLiteral("BrowseModeSmall_RowItem::slot_delete_skp_clicked():no local file for model %1")
                    .arg(m_item.Get_Id()));
    } else {
        // The order of the test matters: the removal comes last, so it runs only for an existing
        // plain file that is no link. A file already gone is passed over without a warning.
        const QFileInfo info(path);
        // Only a regular file goes; a folder or a link of that name stays.
        if (info.exists() && (!info.isFile() || info.isSymLink() || !QFile::remove(path)))
            LogWarn(QStringLiteral("BrowseModeSmall_RowItem::slot_delete_skp_clicked():删除失败-%1").arg(path));
    }
    // Runs whether or not a file was removed. OpenContainingFolder relies on this, as the file is
    // already missing there and only the state is left to clear.
    hub->SetItemState(m_item.Get_Id(), m_pageType);
    m_item.Set_SkpLoaded(0);
    if (m_pageType != 399) {
        m_action->setImage(QString::fromLatin1(m_item.Get_IsFree() == 1 ? kDownloadToll : kDownload));
        m_action->setToolTip(QStringLiteral("下载模型文件"));
        m_deleteLocal->hide();
        m_downloadedMark->hide();
    }
    AfterModelFileDeleted();
}

// Does nothing here; it is called last in slot_delete_skp_clicked, once the item's state and the
// buttons have been reset.
void BrowseModeSmall_RowItem::AfterModelFileDeleted()
{
}

void BrowseModeSmall_RowItem::slot_look_good_clicked()
{
    MMSCMibSingleton<UiDriverManager>::instance()->SetLoginUserField(
        QStringLiteral("%1/detail?id=%2").arg(ServerConfig::WebSiteWithoutFinalSlash()).arg(m_item.Get_Id()));
}

void BrowseModeSmall_RowItem::slot_btn_look_big_pic_clicked()
{
    emit signal_btn_look_big_pic_clicked(m_item.Get_BigThumb(), m_item.Get_Name());
}

void BrowseModeSmall_RowItem::slot_btn_add_to_collections_clicked()
{
    // The card listens for the hub's notice only from its first collect click on. The connection
    // is made before the request so that the answer finds it, and the unique flag keeps a second
    // click from adding another.
    connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::signal_collect_a_object, this,
            &BrowseModeSmall_RowItem::Slot_collected_succ,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
    emit signal_btn_add_to_collections_clicked(m_item.Get_Id());
}

void BrowseModeSmall_RowItem::Slot_collected_succ(int _id)
{
    // The notice reaches each card that is listening, so the id decides whose picture changes.
    if (_id == m_item.Get_Id())
        m_collect->setImage(QString::fromLatin1(kCollectedAgain));
}

void BrowseModeSmall_RowItem::slot_item_clicked()
{
    emit signal_item_clicked(m_item);
}

// Moves the real pointer onto the card and sends it a left press, at (95, 20) for a card 190 wide.
// That point lies within the button bar, but sendEvent addresses the card itself, so no button
// takes the press.
void BrowseModeSmall_RowItem::PressAtTopCentre()
{
    const QPoint local(width() / 2, 20);
    QCursor::setPos(mapToGlobal(local));
    QMouseEvent press(QEvent::MouseButtonPress, local, mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(this, &press);
}

void BrowseModeSmall_RowItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->pos();
    Father_Table_Flow_Row::mousePressEvent(event);
}

void BrowseModeSmall_RowItem::mouseMoveEvent(QMouseEvent *event)
{
    // The distance is the sum of both directions: with a start distance of 10, moving 6 right and
    // 4 down from the press begins a drag. Smaller movements stay part of a click.
    if ((event->buttons() & Qt::LeftButton) &&
        (event->pos() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        if (m_item.Get_Id() == 0)
            return;
        UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
        const QString path = hub->GetModelDownloadPathFromUrl(m_item.Get_SkpFile());
        // Only a model whose file is already on disk can be dragged; otherwise the move is handled
        // as an ordinary one.
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            // Started before StartDrag, which does not return until the drag has ended.
            hub->Slot_timer_monitor_drag_start();
            StartDrag();
        }
    }
    QWidget::mouseMoveEvent(event);
}

// Drags the file that CopyModelToFolder returns, not the download path tested in mouseMoveEvent,
// and announces its path before the drag begins. The QDrag takes ownership of the mime data. exec
// blocks until the user drops or gives up, so the record reaches the hub only after that.
void BrowseModeSmall_RowItem::StartDrag()
{
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    const QString file = hub->CopyModelToFolder(m_item);
    emit signal_drag_starting(file);
    auto *data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(file)});
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(ThisImageCommon::PixmapOf(QStringLiteral(":/images/voq/main/icon_drag.png")));
    drag->setHotSpot(QPoint(3, 3));
    drag->exec(Qt::CopyAction);
    hub->Slot_Upload_Record(m_pageType, m_item.Get_Id(), 2);
}

void BrowseModeSmall_RowItem::enterEvent(QEvent *)
{
    if (m_item.Get_Id() < 0)
        return;
    m_buttonBar->show();
    // Decided anew each time the pointer enters, because a download may have finished since then
    // and OnDownloadFinished does not touch this button.
    m_deleteLocal->setVisible(m_pageType != 399 && m_item.Get_SkpLoaded() != 0);
    m_bigPicture->show();
    if (!m_busy)
        m_collect->show();
}

void BrowseModeSmall_RowItem::leaveEvent(QEvent *)
{
    // A selected card keeps its buttons when the pointer leaves.
    if (is_selected() || m_item.Get_Id() < 0)
        return;
    m_buttonBar->hide();
    m_bigPicture->hide();
    m_collect->hide();
}
