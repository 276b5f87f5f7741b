#include "legacy/download/UiDownloadItem.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisFileCommon.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/UnpackFolders.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "shell/UiDriverManager.h"
#include "app/helpers/MessageAsker.h"
#include "widgets/kit/buttons/My_button.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace {

const char *kDownloadImage = ":/images/voq/main/btn_download.png";
const char *kTollImage = ":/images/voq/main/btn_download_toll.png";
const char *kOpenFolderImage = ":/images/voq/main/btn_open_folder.png";

} // namespace

UiDownloadItem::UiDownloadItem(QWidget *parent, int type) : QWidget(parent), m_parent(parent), m_type(type)
{
    setFixedSize(80, 80);
    setMouseTracking(true);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);

    m_layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_layout);

    m_bar = new QWidget(this);
    m_bar->setFixedSize(78, 32);
    m_bar->setGeometry(1, 3, 78, 32);
    m_barLayout = new QGridLayout(m_bar);
    ThisWidgetCommon::ZeroGridLayout(m_barLayout);
    m_btnDownload = new My_button(2, m_bar);
    m_btnDownload->setImage(kDownloadImage);
    m_btnDownload->setHintText(QString::fromUtf8("下载模型文件"));
    m_btnDelete = new My_button(2, m_bar);
    m_btnDelete->setImage(":/images/voq/main/btn_delete_skp.png");
    m_btnDelete->setHintText(QString::fromUtf8("删除模型文件"));
    m_btnDelete->hide();
    m_barLayout->setColumnMinimumWidth(0, 3);
    m_barLayout->addWidget(m_btnDownload, 0, 1, Qt::AlignCenter);
    m_barLayout->setColumnStretch(2, 1);
    m_barLayout->addWidget(m_btnDelete, 0, 3, Qt::AlignCenter);
    m_barLayout->setColumnMinimumWidth(4, 3);

    m_unzipLabel = new QLabel(this);
    m_unzipLabel->setGeometry(0, 0, 80, 77);
    m_unzipLabel->setFixedSize(80, 77);
    m_unzipLabel->setStyleSheet("color:blue;font:bold 12px;");
    m_unzipLabel->setAlignment(Qt::AlignBottom | Qt::AlignVCenter);
    m_unzipLabel->setWordWrap(true);
    m_unzipLabel->setText(QString::fromUtf8("正在解压缩..."));
    m_unzipLabel->hide();
    m_bar->raise();

    connect(m_btnDownload, &My_button::clicked, this, &UiDownloadItem::slot_this_clicked);
    connect(m_btnDelete, &My_button::clicked, this, &UiDownloadItem::slot_delete_skp_clicked);
}

void UiDownloadItem::SetData(int id, const ShowItemDataModel &item)
{
    m_id = id;
    m_item = item;
    if (item.Get_Id() >= 0) {
        RefreshStatus();
        m_busy = false;
    }
}

bool UiDownloadItem::OnDownloadResult(int id, bool ok)
{
    if (id != m_item.Get_Id())
        return false;
    if (ok) {
        if (m_type == 1)
            m_item.Set_SkpLoaded(1);
        else if (m_type == 2)
            m_item.Set_MaxLoaded(1);
        else
            m_item.Set_Ue4Loaded(1);
        RefreshStatus();
    } else {
        m_btnDownload->setHintText(QString::fromUtf8("下载模型文件"));
    }
    m_busy = false;
    return true;
}

void UiDownloadItem::SetUnzipLabelHidden(bool hidden)
{
    m_unzipHidden = hidden;
    m_unzipLabel->setVisible(!hidden);
}

void UiDownloadItem::SimulateLeftPress()
{
    const QPoint screen = mapToGlobal(QPoint(width() / 2, 20));
    QCursor::setPos(screen);
    QMouseEvent press(QEvent::MouseButtonPress, screen, screen, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    mousePressEvent(&press);
}

QString UiDownloadItem::FileUrl() const
{
    if (m_type == 1)
        return m_item.Get_SkpFile();
    if (m_type == 2)
        return m_item.Get_MaxFile();
    return m_item.Get_Ue4File();
}

QString UiDownloadItem::LocalPath() const
{
    return UiDriverManager::instance()->GetModelDownloadPathFromUrl(FileUrl());
}

QString UiDownloadItem::UsablePath() const
{
    const QString path = LocalPath();
    if (m_type == 2 && !path.isEmpty())
        return ThisFileCommon::FindMaxFile(path);
    return path;
}

QString UiDownloadItem::UnpackFolderOf(const QString &localPath)
{
    const QString folder = ThisFileCommon::UnpackFolderOf(localPath);
    if (folder.isEmpty())
        return QString();
    const QString root =
        QDir::cleanPath(QFileInfo(UiDriverManager::instance()->GetModelDownloadDir()).absoluteFilePath());
    if (root.isEmpty() || !folder.startsWith(root + QLatin1Char('/')))
        return QString();
    return folder;
}

QMimeData *UiDownloadItem::MakeDragData(const QString &path) const
{
    auto *data = new QMimeData;
    if (m_type == 1)
        data->setUrls({QUrl::fromLocalFile(path)});
    return data;
}

bool UiDownloadItem::IsLoaded() const
{
    if (m_type == 1)
        return m_item.Get_SkpLoaded() != 0;
    if (m_type == 2)
        return m_item.Get_MaxLoaded() != 0;
    return m_item.Get_Ue4Loaded() != 0;
}

void UiDownloadItem::RefreshStatus()
{
    if (IsLoaded()) {
        m_btnDownload->setImage(kOpenFolderImage);
        m_btnDownload->setHintText(QString::fromUtf8("打开所在文件夹"));
        m_btnDelete->show();
        AfterChangeLoadStatus(true);
    } else {
        UpdateDownloadButtonImage();
        m_btnDownload->setHintText(QString::fromUtf8("下载模型文件"));
        m_btnDelete->hide();
        AfterChangeLoadStatus(false);
    }
    UpdateBackground();
}

void UiDownloadItem::UpdateDownloadButtonImage()
{
    m_btnDownload->setImage(m_item.Get_IsFree() == 1 ? kTollImage : kDownloadImage);
}

void UiDownloadItem::UpdateBackground()
{
    const bool loaded = IsLoaded();
    QString path;
    if (m_type == 1)
        path = loaded ? ":images/voq/download_item/bg_skp_file_downloaded.png" : ":images/voq/download_item/bg_skp_file.png";
    else if (m_type == 2)
        path = loaded ? ":images/voq/download_item/bg_max_file_downloaded.png" : ":images/voq/download_item/bg_max_file.png";
    else if (m_type == 3)
        path = loaded ? ":images/voq/download_item/bg_ue4_file_downloaded.png" : ":images/voq/download_item/bg_ue4_file.png";
    if (!path.isEmpty())
        ThisWidgetCommon::SetBackgroundPixmap(this, path, 0, false);
}

void UiDownloadItem::ShowDownloading()
{
    UpdateDownloadButtonImage();
    m_btnDownload->setHintText(QString::fromUtf8("正在下载中..."));
}

void UiDownloadItem::ShowNotDownloaded()
{
    if (m_type == 399)
        return;
    UpdateDownloadButtonImage();
    m_btnDownload->setHintText(QString::fromUtf8("下载模型文件"));
    m_btnDelete->hide();
    UpdateBackground();
}

void UiDownloadItem::slot_this_clicked()
{
    if (m_type == 399)
        return;
    if (IsLoaded()) {
        ShowFileInFolder(UsablePath());
        return;
    }
    if (m_busy)
        return;
    m_busy = true;
    const int id = m_item.Get_Id();
    if (UiDriverManager::instance()->IsModelFileLoading(id, m_type))
        return;
    if (m_type == 2 && !UiDriverManager::instance()->CheckModelDownloadPermission(id, 2)) {
        emit signal_show_warning(QString::fromUtf8("抱歉,您没有该MAX模型下载权限。"));
        m_busy = false;
        return;
    }
    if (m_item.Get_IsFree() > 0) {
        MessageQuestion question;
        question.icon = MessageQuestion::Question;
        question.title = QString::fromUtf8("温馨提示:");
        question.text = QString::fromUtf8("下载该模型需花费 %1 积分(不会重复扣除)，是否继续?").arg(m_item.Get_Price());
        question.buttons << "Yes" << "Cancel";
        question.defaultButton = 1;
        question.escapeButton = 1;
        if (MessageAsker::Ask(question) != 0) {
            m_busy = false;
            return;
        }
    }
    ShowDownloading();
    emit signal_this_clicked(m_id, m_type, FileUrl());
}

void UiDownloadItem::ShowFileInFolder(const QString &path)
{
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        ThisWidgetCommon::SelectInExplorer(path);
        UiDriverManager::instance()->ShowMessageToTrayIconBubble(1, QString::fromUtf8("Quorvan云设计_温馨提示:"),
                                           QString::fromUtf8("按住鼠标左键并移动，可以直接把模型拖拽进3D软件使用。"),
                                           QString());
        return;
    }
    slot_delete_skp_clicked();
    LogWarn(QString::fromUtf8("UiDownloadItem::slot_this_clicked():打开目录失败-%1").arg(path));
}

void UiDownloadItem::slot_delete_skp_clicked()
{
    const QString path = LocalPath();
    // Only the downloaded file itself: a folder or a link of its name is not it.
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile() || file.isSymLink() || !QFile::remove(path))
        LogWarn(QString::fromUtf8("UiDownloadItem::slot_delete_skp_clicked():删除失败-%1").arg(path));
    // The folders the model was unpacked into, inside the download folder:
    // a folder of the user's under the archive's name is not one of them.
    // (A UE4 package's imports unpack into folders of their own, which its
    // tile removes.)
    if (m_type == 2 && !UnpackFolderOf(path).isEmpty())
        UnpackFolders::RemoveAll(path, UnpackFolders::Model);
    UiDriverManager::instance()->SetItemState(m_item.Get_Id(), m_type);
    m_item.Set_SkpLoaded(0);
    m_item.Set_MaxLoaded(0);
    m_item.Set_Ue4Loaded(0);
    ShowNotDownloaded();
    AfterDeleteFile();
    m_busy = false;
}

void UiDownloadItem::AfterDeleteFile()
{
}

void UiDownloadItem::AfterChangeLoadStatus(bool)
{
    qDebug() << "UiDownloadItem::AfterChangeLoadStatus";
}

void UiDownloadItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->pos();
    QWidget::mousePressEvent(event);
}

void UiDownloadItem::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_unzipHidden)
        return;
    if ((event->buttons() & Qt::LeftButton) &&
        (event->pos() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        if (m_item.Get_Id() == 0)
            return;
        const QString path = UsablePath();
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            UiDriverManager::instance()->Slot_timer_monitor_drag_start();
            StartDrag(path);
        } else {
            emit signal_show_warning(
                QString::fromUtf8("该模型(或贴图)文件还未下载或解压缩，下载解压之后才能拖动操作。"));
        }
    }
    QWidget::mouseMoveEvent(event);
}

void UiDownloadItem::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
}

void UiDownloadItem::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
}

void UiDownloadItem::StartDrag(const QString &path)
{
    auto *drag = new QDrag(this);
    drag->setMimeData(MakeDragData(path));
    const char *picture = m_type == 1 ? ":/images/voq/main/icon_drag.png" : ":/images/voq/download_item/bg_max_file.png";
    drag->setPixmap(ThisImageCommon::PixmapOf(QString::fromLatin1(picture)));
    drag->setHotSpot(QPoint(3, 3));
    drag->exec(Qt::CopyAction);
    UiDriverManager::instance()->Slot_Upload_Record(m_type, m_item.Get_Id(), 2);
}
