// The plan deletes that found no ready player: kept in the local store and
// sent one a tick after the next opening.
#include "engine/UE4_Caller.h"

#include "data/session/Login2_DataDriver.h"

void UE4_Caller::Slot_RequestUE4ToDeleteProject(QString scene_info, QString user_project_name)
{
    Json::Value body(Json::objectValue);
    body["planName"] = Local(user_project_name);
    body["attrbuteList"] = ParseLocal(scene_info);
    channel->SendOrKeep(PlayerChannel::BuildMessage(6, body), PlayerOutbox::PlanId(scene_info, user_project_name),
                        Login2_DataDriver::instance()->GetAccount(), [this] { return PlayerTakesMessages(); });
}

bool UE4_Caller::PlayerTakesMessages()
{
    return IsUE4ClientRunning() && channel->isUE4ReadyToCommunicate;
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
    channel->SendQueued([this] { return PlayerTakesMessages(); });
}
