#include "usercenter/scenes/SceneTransferHistory_RowItem.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "drivers/transfers/ScenePackageFiles.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "data/records/InstallFailure.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/PictureCacheFile.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

namespace {

enum { Waiting = 0, Running = 1, Finished = 2, Failed = 3, Paused = 5, Deleted = 6 };
enum { Downloading = 1, Downloaded = 2, Uploading = 3, Uploaded = 4 };

// The bytes a failed or paused download goes back, so its resume fetches
// them again.
const qint64 kResumeOverlap = 1000;

SceneTransferHistory_RowItem::Clock &GuardClock()
{
    static SceneTransferHistory_RowItem::Clock clock;
    return clock;
}

QDateTime Now()
{
    return GuardClock() ? GuardClock()() : QDateTime::currentDateTime();
}

} // namespace

SceneTransferHistory_RowItem::SceneTransferHistory_RowItem(int kind, QWidget *table)
    : Father_Table_Flow_FastReload_Row(table)
    , m_table(table)
    , m_kind(kind)
{
    setFixedSize(Width, Height);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(0, 1);
    m_grid->setRowMinimumHeight(1, 10);
    m_grid->setRowMinimumHeight(2, 20);
    m_grid->setRowMinimumHeight(3, 10);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnMinimumWidth(1, 28);

    m_picture = new QLabel(this);
    m_picture->setFixedSize(PictureWidth, PictureHeight);
    ThisImageCommon::SetLabelPicture(m_picture, PictureWidth, PictureHeight, kDefaultAlbumPicture, false, false,
                                     false, false);
    m_name = new QLabel(this);
    m_name->setTextFormat(Qt::PlainText);  // a scene name from the server
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_name->setStyleSheet("color:rgb(137,150,163);font:14px;");
    m_spare = new QLabel(this);
    m_spare->hide();
    m_grid->addWidget(m_picture, 0, 0, Qt::AlignCenter);
    m_grid->addWidget(m_name, 2, 0);

    m_badge = new QLabel(this);
    m_badge->setGeometry(3, 3, 52, 20);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setStyleSheet("background:rgb(137,150,163);border:rgb(20,172,213) solid 0px;border-radius:3px;"
                           "color:rgb(253,253,253);font:12px;");
    m_badge->setText("    ");
    m_badge->hide();

    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setGeometry(0, 108, PictureWidth, 30);
    m_bar->raise();
    SetBarPaused(false);

    m_delete = new My_button(2, this);
    m_delete->setImage(":images/voqvr/item/btn_delete.png");
    m_delete->setToolTip(QStringLiteral("删除"));
    m_delete->move(163 - 2 * m_delete->width(), 5);
    m_pause = new My_button(2, this);
    m_pause->setImage(":images/voqvr/item/btn_pause.png");
    m_pause->setToolTip(QStringLiteral("暂停"));
    m_pause->move(168 - m_pause->width(), 5);
    m_start = new My_button(2, this);
    m_start->setImage(":images/voqvr/item/btn_begin.png");
    m_start->setToolTip(QStringLiteral("开始"));
    m_start->move(168 - m_start->width(), 5);
    m_delete->raise();
    m_pause->raise();
    m_start->raise();
    m_start->hide();

    connect(this, &ListRowCore::clicked, this, &SceneTransferHistory_RowItem::slot_this_clicked);
    connect(m_delete, &My_button::clicked, this, &SceneTransferHistory_RowItem::slot_clicked_btn_row_delete);
    connect(m_pause, &My_button::clicked, this, &SceneTransferHistory_RowItem::slot_clicked_btn_row_pause);
    connect(m_start, &My_button::clicked, this, &SceneTransferHistory_RowItem::slot_clicked_btn_row_start);
    UpdateButtons(Waiting);
}

SceneTransferHistory_RowItem::~SceneTransferHistory_RowItem()
{
    if (m_picLoader)
        m_picLoader->deleteLater();
}

void SceneTransferHistory_RowItem::SetClock(Clock clock)
{
    GuardClock() = std::move(clock);
}

int SceneTransferHistory_RowItem::Percent(qint64 done, qint64 total)
{
    if (total < 1001)
        return 0;
    return int(qBound<qint64>(0, done * 100 / total, 100));
}

void SceneTransferHistory_RowItem::SetBarPaused(bool paused)
{
    m_bar->setStyleSheet(QString("QProgressBar{border:0px solid rgb(20,172,213);border-radius:0px;"
                                 "background-image:url(:images/voqvr/item/bg_progress.png);text-align:center;"
                                 "color:white;font:14px;}QProgressBar::chunk {background-image:url(%1);}")
                             .arg(paused ? ":images/voqvr/item/bg_progress_chunk_pause.png"
                                         : ":images/voqvr/item/bg_progress_chunk.png"));
}

void SceneTransferHistory_RowItem::ShowBadge(const QString &text)
{
    m_badge->setText(text);
    m_badge->show();
    m_badge->raise();
}

void SceneTransferHistory_RowItem::ShowProgress(bool show)
{
    m_bar->setVisible(show);
    m_badge->setVisible(!show);
    if (show)
        m_bar->raise();
    else
        m_badge->raise();
}

void SceneTransferHistory_RowItem::SetProgress(qint64 done, qint64 total)
{
    m_bar->setValue(Percent(done, total));
}

void SceneTransferHistory_RowItem::SetData(int, TransferDataModel record)
{
    m_sceneId = record.Get_Id();
    m_record = record;
    m_loaded = record.Get_LoadedSize();
    ShowProgress(false);
    switch (record.Get_ResultType()) {
    case Finished:
        m_badge->setText(QStringLiteral("传输完成"));
        break;
    case Failed:
        m_badge->setText(QStringLiteral("传输失败"));
        break;
    case Paused:
        m_badge->setText(QStringLiteral("传输暂停"));
        SetProgress(record.Get_LoadedSize(), record.Get_TotalSize());
        ShowProgress(true);
        break;
    default:
        m_badge->setText(QStringLiteral("等待开始"));
        break;
    }
    UpdateButtons(record.Get_ResultType());
    Json::Value scene;
    if (!ThisJsonCommon::Parse(record.GetExpandJson(), &scene) || !scene.isObject())
        return;
    const QString name = ThisJsonCommon::GetString(scene, "name");
    m_name->setText(ThisStringCommon::ElideChars(name, 0, 11));
    m_name->setToolTip(ThisWidgetCommon::PlainToolTip(name));
    m_packageUrl = ThisJsonCommon::GetString(scene, "ue4Uri");
    ShowInstallFailure();
    const QString pictures = ThisJsonCommon::GetString(scene, "pic");
    if (!pictures.isEmpty())
        LoadPicture(pictures, QString());
}

bool SceneTransferHistory_RowItem::ShowInstallFailure()
{
    const InstallFailure failure = InstallFailure::FromCode(m_record.Get_InstallFailure());
    const quint64 look = ++m_keptLook;
    m_installAgain = false;
    m_badge->setToolTip(QString());
    m_start->setToolTip(QStringLiteral("开始"));
    if (m_record.Get_ResultType() != Failed || !failure.IsFailure())
        return false;
    ShowBadge(QStringLiteral("安装失败"));
    m_badge->setToolTip(failure.NoticeText());
    // A kept package installs again; a broken or lost one downloads again.
    // A worker looks at the file; a start pressed before its answer takes
    // the kept package up all the same (UiDriverManager::ResumeSceneDownload).
    ScenePackageFiles::FindKeptPackage(this, m_record, m_packageUrl, [this, look](const QString &kept) {
        if (look != m_keptLook || kept.isEmpty())
            return;
        m_installAgain = true;
        m_start->setToolTip(QStringLiteral("安装"));
    });
    return true;
}

void SceneTransferHistory_RowItem::UpdateButtons(int result)
{
    if (result == -1)
        result = m_record.Get_ResultType();
    m_delete->show();
    switch (result) {
    case Finished:
        m_pause->show();
        m_start->hide();
        return;
    case Failed:
        m_pause->hide();
        m_start->show();
        return;
    case Paused:
        m_pause->hide();
        m_start->show();
        ShowBadge(QStringLiteral("传输暂停"));
        SetBarPaused(true);
        return;
    default:
        break;
    }
    if (m_record.Get_FileType() == 0 && m_record.Get_TransferType() == Downloading) {
        m_pause->show();
        m_start->hide();
        if (!m_progressShown)
            ShowBadge(QStringLiteral("等待开始"));
        SetBarPaused(false);
        return;
    }
    m_pause->hide();
    m_start->show();
}

void SceneTransferHistory_RowItem::LoadPicture(QString pictures, QString base)
{
    PictureCacheFile::ShowOrFetch(this, m_picLoader, base + pictures.split(',').value(0), m_picture, PictureWidth,
                                  PictureHeight, &SceneTransferHistory_RowItem::Slot_head_pic_loaded);
}

void SceneTransferHistory_RowItem::ShowPictureFile(const QString &path)
{
    // Decoded and scaled off the GUI thread; shown when it comes.
    PictureCacheFile::ShowCovering(m_picture, PictureWidth, PictureHeight, path);
}

void SceneTransferHistory_RowItem::Slot_head_pic_loaded(QString path)
{
    ShowPictureFile(path);
    PictureCacheFile::Release(m_picLoader);
}

void SceneTransferHistory_RowItem::slot_this_clicked()
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowFormOnStageLevelByKeyName(
        QStringLiteral("FormSceneItemDetail"), QStringLiteral("/ReadOnly/") + QString::fromStdString(m_record.GetExpandJson()));
}

bool SceneTransferHistory_RowItem::IsActive() const
{
    const int type = m_record.Get_TransferType();
    const int result = m_record.Get_ResultType();
    return (type == Downloading || type == Uploading) && (result == Waiting || result == Running);
}

void SceneTransferHistory_RowItem::ConnectDriver()
{
    const auto unique = Qt::UniqueConnection;
    connect(TransferHistory_DataDriver::instance(), &TransferHistory_DataDriver::signal_DownloadProgressChanged, this,
            &SceneTransferHistory_RowItem::slot_RowProgressChanged, unique);
    connect(TransferHistory_DataDriver::instance(), &TransferHistory_DataDriver::signal_File_Finishedloading, this,
            &SceneTransferHistory_RowItem::slot_RowFinishedloading, unique);
}

void SceneTransferHistory_RowItem::DisconnectDriver()
{
    disconnect(TransferHistory_DataDriver::instance(), nullptr, this, nullptr);
}

void SceneTransferHistory_RowItem::slot_RowProgressChanged(int id, qint64 done, qint64 total)
{
    if (id != m_sceneId)
        return;
    SetProgress(done, total);
    if (m_record.Get_FileType() == 0) {
        m_record.Set_TotalSize(total);
        m_record.Set_LoadedSize(done);
        m_loaded = done;
    }
    if (!m_progressShown) {
        m_progressShown = true;
        ShowProgress(true);
    }
}

void SceneTransferHistory_RowItem::slot_RowFinishedloading(int id, bool ok)
{
    if (id != m_sceneId)
        return;
    DisconnectDriver();
    if (ok) {
        m_badge->setText(QStringLiteral("传输完成"));
        m_record.Set_TransferType(m_record.Get_TransferType() == Downloading ? Downloaded : Uploaded);
        m_record.Set_ResultType(Finished);
        if (m_record.Get_TransferType() != Downloading)
            hide();
        ShowProgress(false);
    } else {
        // A pause elsewhere (the logout's, before this list heard of it) has
        // stored the record paused already: it stays paused, not failed.
        TransferDataModel stored;
        if (TransferHistory_DataDriver::instance()->GetTransferRecord(m_record.Get_RecordId(), &stored)
            && stored.Get_ResultType() == Paused)
            m_record.Set_ResultType(Paused);
        if (m_record.Get_ResultType() == Paused) {
            ShowBadge(QStringLiteral("传输暂停"));
        } else {
            ShowBadge(QStringLiteral("传输失败"));
            m_record.Set_ResultType(Failed);
        }
        // Never below 0: the stored size is where the next resume starts.
        m_loaded = qMax<qint64>(0, m_loaded - kResumeOverlap);
        m_record.Set_LoadedSize(m_loaded);
        TransferHistory_DataDriver::instance()->SetDownloadRecordAndSave(m_record.Get_RecordId(), m_record);
    }
    UpdateButtons(-1);
    m_progressShown = false;
}

bool SceneTransferHistory_RowItem::PassGuard()
{
    const QDateTime now = Now();
    const QDateTime last = TransferHistory_DataDriver::instance()->GetLastOperationTime();
    if (last.isValid() && last.msecsTo(now) < kGuardMs && last.msecsTo(now) >= 0)
        return false;
    TransferHistory_DataDriver::instance()->SetLastOperationTime(now);
    return true;
}

void SceneTransferHistory_RowItem::slot_clicked_btn_row_start()
{
    qDebug() << "slot_clicked_btn_row_start";
    if (!PassGuard())
        return;
    if (m_installAgain) {
        StartInstallAgain();
        return;
    }
    StartTransferAgain();
}

void SceneTransferHistory_RowItem::StartTransferAgain()
{
    m_record.Set_ResultType(Running);
    UpdateButtons(Running);
    const int type = m_record.Get_TransferType();
    if (type == Downloading || type == Uploading)
        ConnectDriver();
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ReDownloadSceneFile(m_sceneId, m_packageUrl,
                                                                           m_record.Get_LoadedSize());
}

void SceneTransferHistory_RowItem::StartInstallAgain()
{
    UE4_Caller *caller = MMSCMibSingleton<UE4_Caller>::instance();
    connect(caller, &UE4_Caller::signalSceneFinishedInstall, this, &SceneTransferHistory_RowItem::slot_InstallFinished,
            Qt::UniqueConnection);
    // Decided on a worker's look at the package; the card may be gone by its answer.
    const QPointer<SceneTransferHistory_RowItem> card(this);
    const quint64 look = ++m_keptLook;
    MMSCMibSingleton<UiDriverManager>::instance()->InstallKeptScenePackage(
        m_sceneId, m_packageUrl, [card, look](bool current, bool installing) {
            if (!card || look != card->m_keptLook)
                return;
            card->KeptInstallAnswered(current, installing);
        });
}

void SceneTransferHistory_RowItem::KeptInstallAnswered(bool current, bool installing)
{
    if (!current || !installing) {
        disconnect(MMSCMibSingleton<UE4_Caller>::instance(), &UE4_Caller::signalSceneFinishedInstall, this,
                   &SceneTransferHistory_RowItem::slot_InstallFinished);
        // The session ended meanwhile: nothing of it starts now.
        if (!current)
            return;
        // The package went meanwhile: the scene downloads again, as any
        // failed one does from the start button.
        m_installAgain = false;
        m_record.Set_InstallFailure(0);
        m_start->setToolTip(QStringLiteral("开始"));
        StartTransferAgain();
        return;
    }
    m_start->hide();
    m_pause->hide();
    ShowBadge(QStringLiteral("正在安装"));
    m_badge->setToolTip(QString());
}

void SceneTransferHistory_RowItem::slot_InstallFinished(int id, bool ok)
{
    if (id != m_sceneId)
        return;
    disconnect(MMSCMibSingleton<UE4_Caller>::instance(), &UE4_Caller::signalSceneFinishedInstall, this,
               &SceneTransferHistory_RowItem::slot_InstallFinished);
    // The driver's record says how it ended (recorded before this report).
    TransferDataModel stored;
    if (TransferHistory_DataDriver::instance()->GetTransferRecord(m_record.Get_RecordId(), &stored)) {
        m_record.Set_TransferType(stored.Get_TransferType());
        m_record.Set_ResultType(stored.Get_ResultType());
        m_record.Set_InstallFailure(stored.Get_InstallFailure());
        m_record.Set_PackageFile(stored.Get_PackageFile());
    }
    if (ok) {
        m_installAgain = false;
        m_start->hide();
        m_pause->hide();
        ShowBadge(QStringLiteral("安装完成"));
        return;
    }
    UpdateButtons(-1);
    ShowInstallFailure();
}

void SceneTransferHistory_RowItem::slot_clicked_btn_row_pause()
{
    qDebug() << "slot_clicked_btn_row_pause";
    if (!PassGuard())
        return;
    DoPause();
}

void SceneTransferHistory_RowItem::slot_row_pause_for_logout()
{
    qDebug() << "slot_row_pause_for_logout";
    DoPause();
}

void SceneTransferHistory_RowItem::DoPause()
{
    const int result = m_record.Get_ResultType();
    if (result != Waiting && result != Running)
        return;
    TransferHistory_DataDriver::instance()->SetTransferResultWithSizes(m_record, Paused);
    const bool cancel = m_record.Get_FileType() == 0 && m_record.Get_TransferType() == Downloading && IsActive();
    m_record.Set_ResultType(Paused);
    UpdateButtons(Paused);
    if (cancel)
        TransferHistory_DataDriver::instance()->CancelDownloading(m_sceneId);
}

void SceneTransferHistory_RowItem::slot_clicked_btn_row_delete()
{
    TransferHistory_DataDriver::instance()->SetTransferResult(m_record.Get_RecordId(), Deleted);
    const bool cancel = m_record.Get_FileType() == 0 && m_record.Get_TransferType() == Downloading && IsActive();
    m_record.Set_ResultType(Deleted);
    DisconnectDriver();
    if (cancel)
        TransferHistory_DataDriver::instance()->CancelDownloading(m_sceneId);
    // Nothing will take up what arrived of the package now, unless another
    // download of it is on this computer.
    if (m_record.Get_FileType() == 0 && m_record.Get_TransferType() == Downloading)
        MMSCMibSingleton<UiDriverManager>::instance()->RemoveUnusedPartialPackage(m_sceneId, m_packageUrl);
    hide();
    emit Signal_DeleteMe(qint64(reinterpret_cast<quintptr>(this)));
}

void SceneTransferHistory_RowItem::slot_clicked_mbtn_choose()
{
}
