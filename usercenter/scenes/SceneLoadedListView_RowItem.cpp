#include "usercenter/scenes/SceneLoadedListView_RowItem.h"

#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "data/transfers/paths/ScenePackagePaths.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "data/transfers/paths/TransferPaths.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "library/scenes/SceneMaterialCounter.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/boxes/MyMsgBox.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/lists/ListTableCore.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

namespace {

const char kReloadKey[] = "SceneLoadedListView";

} // namespace

SceneLoadedListView_RowItem::SceneLoadedListView_RowItem(QWidget *table)
    : VRSceneRowItemBase(table, ".QLabel{color:rgb(137,150,163);font:14px;}")
{
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(0, 1);
    m_grid->setRowMinimumHeight(1, 10);
    m_grid->setRowMinimumHeight(2, 20);
    m_grid->setRowMinimumHeight(3, 10);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnMinimumWidth(1, 28);
    m_grid->addWidget(m_picture, 0, 0, Qt::AlignCenter);
    m_grid->addWidget(m_name, 2, 0);

    m_open = new My_button(2, this);
    m_open->setImage(":images/voqvr/item/btn_open.png");
    m_open->setToolTip(QStringLiteral("打开场景"));
    m_delete = new My_button(2, this);
    m_delete->setImage(":images/voqvr/item/btn_delete.png");
    m_delete->setToolTip(QStringLiteral("删除"));
    m_open->move(168 - m_open->width(), 5);
    m_delete->move(163 - 2 * m_delete->width(), 5);
    m_open->raise();
    m_delete->raise();
    m_open->hide();
    m_delete->hide();

    m_badge = new QLabel(this);
    m_badge->setGeometry(3, 3, 39, 20);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setStyleSheet("background:rgb(137,150,163);border:rgb(20,172,213) solid 0px;border-radius:3px;"
                           "color:rgb(253,253,253);font:12px;");
    m_badge->setText("   ");
    m_badge->hide();

    MakeMaterialCounter();
    connect(m_open, &My_button::clicked, this, &SceneLoadedListView_RowItem::slot_btn_operation_clicked);
    connect(m_delete, &My_button::clicked, this, &SceneLoadedListView_RowItem::slot_btn_operation_delete_clicked);
}

SceneLoadedListView_RowItem::~SceneLoadedListView_RowItem() = default;

QString SceneLoadedListView_RowItem::BadgeText(int status)
{
    switch (status) {
    case Expired:
        return QStringLiteral("已过期");
    case OffShelf:
    case OffShelfToo:
        return QStringLiteral("已下架");
    case LocalDeleted:
        return QStringLiteral("已被删");
    case Installing:
        return QStringLiteral("准备中");
    default:
        return QString();
    }
}

QString SceneLoadedListView_RowItem::RefusalText(int status)
{
    switch (status) {
    case Expired:
        return QStringLiteral("该场景文件已过期,确定需要重新下载吗?");
    case OffShelf:
    case OffShelfToo:
        return QStringLiteral("该场景文件已下架,只能删除或等待官方重新上架。");
    case LocalDeleted:
        return QStringLiteral("该场景文件已被删,确定需要重新下载吗?");
    case Installing:
        return QStringLiteral("该场景文件正在安装中,请稍后几十秒再打开。");
    default:
        return QString();
    }
}

void SceneLoadedListView_RowItem::SetItemData(int, ListItemDataModel item)
{
    m_fullName = item.Get_Name();
    Json::Value scene;
    if (!ReadScene(item, ThisStringCommon::ElideChars(item.Get_Name(), 0, 11), &scene))
        return;

    m_status = item.GetStatus();
    const quint64 look = ++m_statusLook;
    if (m_status != Normal) {
        m_statusAnswered = look;
        SetStatusBadge(m_status);
        m_materials->Attach(false);
        return;
    }
    // Whether the installed package is there is the disk's answer: a worker
    // looks (the folder may sit on a slow disk), and the card shows it then.
    const QString folder = MMSCMibSingleton<UiDriverManager>::instance()->GetModelDownloadDir();
    const QString sceneFolder = ScenePlayerPaths::SceneFolder(folder);
    const QString path = folder.isEmpty() ? QString()
                                          : TransferPaths::JoinInsideAsText(sceneFolder,
                                                                            ScenePackagePaths::PakName(m_packageUrl));
    // An install running now or when the answer comes makes it "准备中".
    const bool installing = MMSCMibSingleton<UE4_Caller>::instance()->IsSceneInstalling(m_sceneId);
    SetStatusBadge(Normal);
    m_materials->Attach(false);
    OffThreadJob::Run(
        this,
        [sceneFolder, path] {
            return !path.isEmpty() && TransferPaths::StaysInsideOnDisk(sceneFolder, path) && QFileInfo(path).isFile();
        },
        [this, look, path, installing](bool installed) {
            if (look != m_statusLook)
                return;
            m_statusAnswered = look;
            if (!installed) {
                if (installing || MMSCMibSingleton<UE4_Caller>::instance()->IsSceneInstalling(m_sceneId)) {
                    m_status = Installing;
                } else {
                    m_status = LocalDeleted;
                    LogWarn(QStringLiteral("@@@status_ = This::Scene_Status_Type_LocalDeleted,_url_file_name=%1").arg(path));
                }
            }
            SetStatusBadge(m_status);
            m_materials->Attach(m_status == Normal);
        });
}

void SceneLoadedListView_RowItem::SetStatusBadge(int status)
{
    if (status == Normal) {
        m_badge->hide();
        return;
    }
    const QString text = BadgeText(status);
    if (!text.isEmpty())
        m_badge->setText(text);
    m_badge->show();
    m_badge->raise();
}

bool SceneLoadedListView_RowItem::CheckCanOpen()
{
    if (m_status == Normal)
        return true;
    MyMsgBox box(400, 240, nullptr);
    box.setText(QStringLiteral("不能打开场景"), RefusalText(m_status));
    const bool ok = box.exec() == 1;
    if (ok && (m_status == Expired || m_status == LocalDeleted))
        ReDownload();
    return false;
}

void SceneLoadedListView_RowItem::ReDownload()
{
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    const int id = m_sceneId;
    const QString url = m_packageUrl;
    TransferHistory_DataDriver *history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    const QList<int> before = history->GetDownloadingIds(false);
    // The hub may refuse the download (already running, too many, points) or
    // start nothing (the package is installed): the record stays then, or the
    // scene would leave the list with no download to bring it back. A started
    // download is listed on the downloading tab, also when it failed at once.
    // The hub checks the folder on a worker: the answer may come later, when
    // this card is gone with a reload; nothing of the card is needed then.
    hub->DownloadScene(id, url, m_fullName, -1, -1, [hub, cache, history, id, before] {
        const QList<int> listed = history->GetDownloadingIds(true);
        if (before.contains(id) || !listed.contains(id)) {
            LogInfo(QStringLiteral("SceneLoadedListView_RowItem::ReDownload: no download of scene %1 started").arg(id));
            return;
        }
        cache->RemoveLoadedScene(id);
        hub->Slot_GenericReloadUIByKeyName(kReloadKey, QString());
    });
}

void SceneLoadedListView_RowItem::DeleteScene()
{
    // The store forgets the scene on its writer thread; its package files go
    // once it has (no other downloaded scene may name them then), from the
    // hub: the row itself goes with the list's reload.
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    const int id = m_sceneId;
    const QString url = m_packageUrl;
    MMSCMibSingleton<Cache_DataDriver>::instance()->RemoveLoadedScene(
        id, hub, [hub, id, url] { hub->DeleteLoadedSceneFile(id, url); });
}

void SceneLoadedListView_RowItem::slot_btn_operation_clicked()
{
    if (CheckCanOpen())
        MMSCMibSingleton<UiDriverManager>::instance()->Slot_OpenScene(m_sceneId, m_packageUrl);
}

void SceneLoadedListView_RowItem::slot_btn_operation_delete_clicked()
{
    MyMsgBox box(400, 240, nullptr);
    box.setText(QStringLiteral("删除场景"), QStringLiteral("确定要将场景从我的场景库删除吗?"));
    if (box.exec() != 1)
        return;
    DeleteScene();
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_GenericReloadUIByKeyName(kReloadKey, QString());
}

void SceneLoadedListView_RowItem::slot_btn_operation_remark_clicked()
{
}

bool SceneLoadedListView_RowItem::OnConfigInstalled(QString path)
{
    // An attached card answers true: the view asks no further card.
    return m_materials->OnConfigInstalled(path, true);
}

void SceneLoadedListView_RowItem::SetBarPaused(bool paused)
{
    m_materials->SetBarPaused(paused);
}

void SceneLoadedListView_RowItem::SetMaterialButtonLook(bool white)
{
    m_materials->SetButtonLook(white);
}

void SceneLoadedListView_RowItem::enterEvent(QEvent *event)
{
    Father_Table_Flow_FastReload_Row::enterEvent(event);
    if (table() && table()->is_building())
        return;
    m_open->show();
    m_delete->show();
    m_open->raise();
    m_delete->raise();
}

void SceneLoadedListView_RowItem::leaveEvent(QEvent *event)
{
    Father_Table_Flow_FastReload_Row::leaveEvent(event);
    m_open->hide();
    m_delete->hide();
}
