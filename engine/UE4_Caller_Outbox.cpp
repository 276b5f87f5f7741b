// The plan deletes that found no ready player: kept in the local store and
// sent one a tick after the next opening.
#include "engine/UE4_Caller.h"

#include "app/helpers/ThisStringCommon.h"
#include "data/session/Login2_DataDriver.h"

#include <QDebug>

void UE4_Caller::Slot_RequestUE4ToDeleteProject(QString scene_info, QString user_project_name)
{
    Json::Value body(Json::objectValue);
    body["planName"] = Local(user_project_name);
    body["attrbuteList"] = ParseLocal(scene_info);
    const QByteArray datagram = BuildMessage(6, body);
    if (IsUE4ClientRunning() && channel->isUE4ReadyToCommunicate) {
        SendMsgToUE4Client(datagram);
        return;
    }
    // The store keeps texts: the message's GBK read back as text.
    channel->Outbox().Store(PlayerOutbox::PlanId(scene_info, user_project_name),
                            Login2_DataDriver::instance()->GetAccount(), GbkToQString(datagram.toStdString()));
}

void UE4_Caller::StartLoopHandleMsg()
{
    if (!channel->StartOutbox(Login2_DataDriver::instance()->GetAccount(), outboxTickMs))
        return;
    qDebug() << "go=UE4_Caller::StartLoopHandleMsg";
}

void UE4_Caller::StopLoopHandleMsg()
{
    channel->StopOutbox();
}

void UE4_Caller::HandleOneQueuedMsg()
{
    QString text;
    const auto playerTakesIt = [this] { return IsUE4ClientRunning() && channel->isUE4ReadyToCommunicate; };
    if (!channel->TakeQueued(playerTakesIt, text))
        return;
    SendMsgToUE4Client(QByteArray::fromStdString(QStringToGbk(text)));
}
