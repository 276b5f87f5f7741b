// What the player bridges ask of the UI hub: plans saved in the scene player,
// the sibling tool's start and set-up progress, and the outside commands that
// wait for the sibling tool.
#include "shell/UiDriverManager.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/transfers/files/AloneDownloaderManager.h"
#include "engine/SceneOpenRequest.h"
#include "engine/UE4_Caller.h"
#include "engine/VRFrandle_Caller.h"
#include "shell/TopBar.h"
#include "store/LocalStoreDataDriver.h"

#include <QDebug>
#include <QProgressBar>
#include <QTimer>

#include <json/value.h>

namespace {

// A plan removed from the store, as the player's delete request names it.
struct RemovedPlan
{
    QString sceneInfo;  // its expand_json
    QString name;
};

// What one delete of plans by row id did on the store's writer.
struct RemovedPlans
{
    QList<RemovedPlan> removed;
    bool all = false;  // every row named a plan, and they all went
};

// Tells the player of the first plan now and of the next ones one at a
// time, each kPlayerDeleteSpacingMs after the one before, from the event
// loop: the GUI thread does not wait in between. Each is filed under the
// account that asked for the delete, whoever is signed in by then.
void TellPlayerOfRemovedPlans(QObject *context, QList<RemovedPlan> plans, const QString &account)
{
    if (plans.isEmpty())
        return;
    const RemovedPlan plan = plans.takeFirst();
    MMSCMibSingleton<UE4_Caller>::instance()->RequestDeleteProject(plan.sceneInfo, plan.name, account);
    if (plans.isEmpty())
        return;
    QTimer::singleShot(UiDriverManager::kPlayerDeleteSpacingMs, context,
                       [context, plans, account] { TellPlayerOfRemovedPlans(context, plans, account); });
}

} // namespace

void UiDriverManager::SaveProjectSceneFromPlayer(const Json::Value &plan)
{
    // The save commits on the store's writer; the page reads its list after it.
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->PostRead(
        this, [plan](LocalStoreDataDriver *store) { return store->SaveLoadedScene(plan); },
        [this](bool) {
            Slot_GenericReloadUIByKeyName(QStringLiteral("MyProjectPageStandard"), QStringLiteral("1"));
            qDebug() << "保存了一个方案";
        });
}

void UiDriverManager::DeleteProjectScene(QString rowId, QString unused, QString scene_info, QString user_project_name)
{
    Q_UNUSED(unused);
    // The player's delete is the account's that asks now.
    const QString account = Login2_DataDriver::instance()->GetAccount();
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->PostRead(
        this, [rowId](LocalStoreDataDriver *store) { return store->RemoveMyProjectScene(rowId); },
        [this, scene_info, user_project_name, account](bool removed) {
            if (!removed)
                return;
            MMSCMibSingleton<UE4_Caller>::instance()->RequestDeleteProject(scene_info, user_project_name, account);
            Slot_GenericReloadUIByKeyName(QStringLiteral("MyProjectPageStandard"), QStringLiteral("1"));
            Slot_show_msg_notice_for_mat(QStringLiteral("删除方案成功"));
        });
}

void UiDriverManager::DeleteProjectScenesByRowIds(const QList<int> &rowids, std::function<void(bool all)> done)
{
    // The player's deletes are the account's that asks now.
    const QString account = Login2_DataDriver::instance()->GetAccount();
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->PostRead(
        this,
        [rowids](LocalStoreDataDriver *store) {
            // All together: a page never lists some of them gone and others
            // not, and a failed removal leaves every plan (and tells the
            // player of none). A row that is not there has nothing to delete.
            RemovedPlans result;
            QList<StringMap> plans;
            bool allThere = true;
            result.all = store->RemoveMyProjectScenesByRows(rowids, plans, allThere) && allThere;
            for (const StringMap &plan : qAsConst(plans))
                result.removed << RemovedPlan{plan.value(QStringLiteral("expand_json")),
                                              plan.value(QStringLiteral("name"))};
            return result;
        },
        [this, done, account](const RemovedPlans &result) {
            TellPlayerOfRemovedPlans(this, result.removed, account);
            if (done)
                done(result.all);
        });
}

void UiDriverManager::Slot_OpenScene(int _id, QString file_url)
{
    LogInfo(QStringLiteral("UiDriverManager::Slot_OpenScene:scene %1 %2")
                .arg(QString::number(_id), MMSCMibSingleton<Cache_DataDriver>::instance()->GetItem(_id).Get_Name()));
    std::string text;
    MMSCMibSingleton<Cache_DataDriver>::instance()->GetItemJsonText(_id, &text);
    MMSCMibSingleton<UE4_Caller>::instance()->OpenScene(
        SceneOpenRequest::Read(_id, file_url, QString::fromStdString(text), 1));
}

void UiDriverManager::Slot_OpenProjectScene(int _id, QString file_url, QString scene_info, QString user_project_name)
{
    LogInfo(QStringLiteral("UiDriverManager::Slot_OpenProjectScene:scene %1 %2")
                .arg(QString::number(_id), MMSCMibSingleton<Cache_DataDriver>::instance()->GetItem(_id).Get_Name()));
    MMSCMibSingleton<UE4_Caller>::instance()->OpenScene(
        SceneOpenRequest::Read(_id, file_url, scene_info, 2, user_project_name));
}

void UiDriverManager::SetFrandleDownloadProgressBar(QProgressBar *bar)
{
    if (auto *top = qobject_cast<TopBar *>(GetUi(UiTopBar)))
        top->SetFrandleProgressBar(bar);
}

void UiDriverManager::slot_external_msg_handler(QString text)
{
    const QStringList fields = text.split(QLatin1Char('|'));
    if (fields.size() < 4 || fields.at(1) != QLatin1String("/external") || fields.at(2) != QLatin1String("frandle"))
        return;
    const QStringList command = fields.at(3).split(QLatin1Char('#'));
    if (command.size() < 2)
        return;
    if (command.at(0).toInt() != 1)
        return;
    if (auto *top = qobject_cast<TopBar *>(GetUi(UiTopBar)))
        top->SelectTab(UiUserCenterPage);
    CallPage(UiUserCenterPage, "SwitchPage", Q_ARG(int, 2));
    Slot_GenericReloadUIByKeyName(QStringLiteral("UserCenterPageMyProject/CustomGroups"), command.at(1));
}

void UiDriverManager::Slot_AfterCheckedInstalledVRFrandle()
{
    AppPaths *paths = MMSCMibSingleton<AppPaths>::instance();
    QString pending;
    paths->GetValue(QStringLiteral("LastExternalAgrs"), pending);
    if (pending.isEmpty())
        return;
    slot_external_msg_handler(pending);
    paths->SetValue(QStringLiteral("LastExternalAgrs"), QString());
}

void UiDriverManager::Slot_StartVRFrandle()
{
    VRFrandle_Caller *tool = MMSCMibSingleton<VRFrandle_Caller>::instance();
    // The tool's folder may lie on a slow disk: a worker looks for the tool,
    // and the start or the offer follows its answer.
    tool->LookIfInstalled(this, [this, tool](bool installed, const QString &) {
        if (installed) {
            tool->Call_VRFrandleExe();
            ShowAppTrayMessage(QStringLiteral("正在开启Frandle，请稍等..."));
        } else if (MMSCMibSingleton<AloneDownloaderManager>::instance()->Contains(VRFrandle_Caller::kSetupTaskKey)) {
            ShowAppTrayMessage(QStringLiteral("正在下载Frandle，请稍等..."));
        } else {
            Slot_ShowFormOnStageLevelByKeyName(QStringLiteral("FormIntroduceFrandle"), QString());
        }
    });
}
