// The plan deletes that found no ready player: kept in the local store and
// sent one a tick after the next opening.
#include "engine/UE4_Caller.h"

#include "data/session/Login2_DataDriver.h"

void UE4_Caller::Slot_RequestUE4ToDeleteProject(QString scene_info, QString user_project_name)
{
    RequestDeleteProject(scene_info, user_project_name, Login2_DataDriver::instance()->GetAccount());
}

void UE4_Caller::RequestDeleteProject(const QString &sceneInfo, const QString &planName, const QString &account)
{
    Json::Value body(Json::objectValue);
    body["planName"] = Local(planName);
    body["attrbuteList"] = ParseLocal(sceneInfo);
    channel->SendOrKeep(PlayerChannel::BuildMessage(6, body), PlayerOutbox::PlanId(sceneInfo, planName), account,
                        PlayerTakesMessages());
}

PlayerReadiness::ReadyCheck UE4_Caller::PlayerTakesMessages()
{
    // The process list and the X server are a worker's to look at; whether
    // the player said it listens is read when its answer comes.
    return PlayerReadiness::TakesMessagesOffThread(channel.get(), OwnPlayerProcesses(), kWindowTitleSM5,
                                                   kWindowTitleSM4,
                                                   [this] { return channel->isUE4ReadyToCommunicate; });
}

void UE4_Caller::StartLoopHandleMsg()
{
    channel->StartOutbox(Login2_DataDriver::instance()->GetAccount(), outboxTickMs);
}

void UE4_Caller::StopLoopHandleMsg()
{
    channel->StopOutbox();
}

void UE4_Caller::HandleOneQueuedMsg()
{
    channel->SendQueued(PlayerTakesMessages());
}
