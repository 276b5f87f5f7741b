#include "usercenter/projects/custom/MyProjectPageCustomGroups_RowItem.h"

#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "data/net/ThisJsonCommon.h"
#include "data/transfers/files/AloneDownloaderManager.h"
#include "data/transfers/files/AloneDownloaderWithProgress.h"
#include "engine/VRFrandle_Caller.h"
#include "shell/UiDriverManager.h"
#include "usercenter/common/GroupCardStyles.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroups_ViewTable.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPointer>
#include <QUrl>

#include <json/writer.h>

namespace {

namespace FILE_LOCAL {
const char kProgressStyle[] =
    "QProgressBar{border:0px solid rgb(20,172,213);border-radius:0px;"
    "background-image:url(:images/voqvr/item/bg_progress.png);text-align:center;color:black;font:14px;}"
    "QProgressBar::chunk {background-image:url(:images/voqvr/item/%1);}";
} // namespace FILE_LOCAL

AloneDownloaderManager *Downloads()
{
    return MMSCMibSingleton<AloneDownloaderManager>::instance();
}

} // namespace

MyProjectPageCustomGroups_RowItem::MyProjectPageCustomGroups_RowItem(MyProjectPageCustomGroups_ViewTable *table)
    : UserCenterMatGroups_RowItem(table)
{
    DeleteButton()->hide();
    My_button *download = RenameButton();
    download->hide();
    download->setImage(":images/voqvr/item/btn_begin.png");
    download->setToolTip(QString::fromUtf8("下载"));
    download->move(168 - download->width(), 5);
    progress_bar = new QProgressBar(this);
    progress_bar->setMaximum(100);
    progress_bar->setValue(0);
    progress_bar->setFixedSize(173, 30);
    // Along the bottom of the 173-pixel cover, which the card centres: at x 0
    // the bar began 15 pixels left of the cover and ended 15 short of its edge.
    progress_bar->setObjectName(QStringLiteral("coverBadge"));
    progress_bar->move((Width - 173) / 2, 143);
    progress_bar->raise();
    download->raise();
    SetProgressPaused(false);
}

MyProjectPageCustomGroups_RowItem::~MyProjectPageCustomGroups_RowItem()
{
    // The download goes on without this card; it must not paint a dead bar.
    if (downloader)
        downloader->SetProgressWidget(nullptr);
    disconnect();
}

void MyProjectPageCustomGroups_RowItem::SetItemData(int position, const ListItemDataModel &item)
{
    project_record = item.GetValue();
    // The group card reads the record's text ("cover" among it).
    ListItemDataModel group = item;
    if (group.GetJson().empty())
        group.SetJson(Json::FastWriter().write(project_record));
    UserCenterMatGroups_RowItem::SetItemData(position, group);
    // The project cards show the large cover area only.
    CreatePicture()->hide();
    CoverArea()->show();
    task_key = QString("FR_%1").arg(ThisJsonCommon::GetInt(project_record, "id"));
    RefreshDownloadState();
    if (Downloads()->Contains(task_key))
        DownloadProject();
}

void MyProjectPageCustomGroups_RowItem::RefreshDownloadState()
{
    // Neither is offered until the answer says whether the package is there.
    RenameButton()->hide();
    progress_bar->hide();
    const quint64 look = ++m_pakLooks;
    const int id = ThisJsonCommon::GetInt(project_record, "id");
    if (id <= 0) {
        m_pakLooksAnswered = look;
        RenameButton()->show();
        progress_bar->show();
        return;
    }
    // The tool's cache folder may lie on a slow disk: a worker looks.
    MMSCMibSingleton<VRFrandle_Caller>::instance()->LookForProjectPak(this, id, [this, look](bool downloaded) {
        if (look != m_pakLooks)
            return;
        m_pakLooksAnswered = look;
        RenameButton()->setVisible(!downloaded);
        progress_bar->setVisible(!downloaded);
    });
}

void MyProjectPageCustomGroups_RowItem::SetProgressPaused(bool paused)
{
    progress_bar->setStyleSheet(QString::fromLatin1(FILE_LOCAL::kProgressStyle)
                                    .arg(paused ? "bg_progress_chunk_pause.png" : "bg_progress_chunk.png"));
}

void MyProjectPageCustomGroups_RowItem::OpenGroup()
{
    emit signal_this_clicked(GroupId(), ThisJsonCommon::GetString(project_record, "mat"));
}

void MyProjectPageCustomGroups_RowItem::OpenRenameForm()
{
    DownloadProject();
}

void MyProjectPageCustomGroups_RowItem::DownloadProject()
{
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    const QString url = ThisJsonCommon::GetString(project_record, "downloadAddress");
    const QString suffix = QFileInfo(QUrl(url).path()).suffix();
    if (!suffix.contains(QLatin1String("pak"), Qt::CaseInsensitive)) {
        hub->Slot_show_msg_notice_for_mat(QString::fromUtf8("无效的操作或数据"), false);
        return;
    }
    if (!downloader) {
        const int id = ThisJsonCommon::GetInt(project_record, "id");
        task_key = QString("FR_%1").arg(id);
        if (!Downloads()->Contains(task_key)) {
            StartProjectDownload(id, url);
            return;
        }
        // Started by an earlier card: this one only shows its progress.
        downloader = Downloads()->GetOrCreate(task_key, QString(), QString());
        connect(downloader, &SkpFileLoopDownloader::Signal_one_file_download_finished, this,
                &MyProjectPageCustomGroups_RowItem::slot_FileFinishedloading, Qt::QueuedConnection);
    }
    if (downloader)
        downloader->SetProgressWidget(progress_bar);
    progress_bar->show();
}

void MyProjectPageCustomGroups_RowItem::StartProjectDownload(int id, const QString &url)
{
    if (m_folderMaking)
        return;
    m_folderMaking = true;
    // The tool's cache folder may lie on a slow disk: a worker makes the
    // project's folder (the user's own work, ahead of the background's
    // jobs), and the download starts with its answer. The answer comes to
    // the tool's object, not the card's: a list built anew meanwhile drops
    // the card, never the download the user asked for.
    VRFrandle_Caller *tool = MMSCMibSingleton<VRFrandle_Caller>::instance();
    const VRFrandle_Caller::FolderMaking making =
        tool->ProjectDirMaking(id, ThisJsonCommon::GetString(project_record, "proName"));
    const QString key = task_key;
    const QPointer<MyProjectPageCustomGroups_RowItem> card(this);
    OffThreadJob::RunFirst(tool, making, [card, id, url, key](const QString &folder) {
        if (card)
            card->m_folderMaking = false;
        if (folder.isEmpty()) {
            // The server's names would lead out of the tool's cache folder.
            LogWarn(QStringLiteral("MyProjectPageCustomGroups_RowItem: project %1 names no folder inside the "
                                   "tool's cache")
                        .arg(id));
            MMSCMibSingleton<UiDriverManager>::instance()->Slot_show_msg_notice_for_mat(
                QString::fromUtf8("无效的操作或数据"), false);
            return;
        }
        // Another card may have started it meanwhile.
        if (!Downloads()->Contains(key)) {
            AloneDownloaderWithProgress *started = Downloads()->GetOrCreate(key, folder, folder);
            // The registry lets the download go when it ends, also when no card is left to do it.
            QObject::connect(started, &SkpFileLoopDownloader::Signal_one_file_download_finished, started,
                             [key, started](int, bool) {
                                 if (Downloads()->Contains(key) && Downloads()->GetOrCreate(key, {}, {}) == started)
                                     Downloads()->Remove(key);
                             },
                             Qt::QueuedConnection);
            started->StartDownload(id, url);
        }
        // The card that asked shows its progress, unless it shows another project now.
        if (card && !card->downloader && card->task_key == key)
            card->DownloadProject();
    });
}

void MyProjectPageCustomGroups_RowItem::slot_FileFinishedloading(int, bool ok)
{
    if (Downloads()->Contains(task_key) && Downloads()->GetOrCreate(task_key, {}, {}) == downloader)
        Downloads()->Remove(task_key);
    downloader = nullptr;
    if (!ok)
        progress_bar->setValue(0);
    RefreshDownloadState();
}

void MyProjectPageCustomGroups_RowItem::enterEvent(QEvent *event)
{
    Father_Table_Flow_FastReload_Row::enterEvent(event);
    if (is_selected())
        return;
    CoverFrame()->setStyleSheet(kGroupCardFrameHoverStyle);
    NameLabel()->setStyleSheet(kGroupCardNameHoverStyle);
}

void MyProjectPageCustomGroups_RowItem::leaveEvent(QEvent *event)
{
    Father_Table_Flow_FastReload_Row::leaveEvent(event);
    if (is_selected())
        return;
    CoverFrame()->setStyleSheet(kGroupCardFrameStyle);
    NameLabel()->setStyleSheet(kGroupCardNameStyle);
}
