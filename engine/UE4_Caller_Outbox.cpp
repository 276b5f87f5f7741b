// The plan deletes that found no ready player: kept in the local store and
// sent one a tick after the next opening.
#include "engine/UE4_Caller.h"

#include "data/session/Login2_DataDriver.h"

#include <QDebug>
#include <QTimerEvent>

void UE4_Caller::Slot_RequestUE4ToDeleteProject(QString scene_info, QString user_project_name)
{
    Json::Value body(Json::objectValue);
    body["planName"] = Local(user_project_name);
    body["attrbuteList"] = ParseLocal(scene_info);
    const QString text = BuildMessage(6, body);
    if (IsUE4ClientRunning() && isUE4ReadyToCommunicate) {
        SendMsgToUE4Client(text);
        return;
    }
    outboxMessages.Store(PlayerOutbox::PlanId(scene_info, user_project_name),
                         Login2_DataDriver::instance()->GetAccount(), text);
}

void UE4_Caller::StartLoopHandleMsg()
{
    if (outboxTimerId != 0)
        return;
    outboxMessages.Load(Login2_DataDriver::instance()->GetAccount());
    outboxTimerId = startTimer(outboxTickMs);
    qDebug() << "go=UE4_Caller::StartLoopHandleMsg";
}

void UE4_Caller::StopLoopHandleMsg()
{
    if (outboxTimerId != 0)
        killTimer(outboxTimerId);
    outboxTimerId = 0;
}

void UE4_Caller::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != outboxTimerId) {
        QObject::timerEvent(event);
        return;
    }
    HandleOneQueuedMsg();
}

void UE4_Caller::HandleOneQueuedMsg()
{
    QString text;
    if (outboxMessages.IsEmpty() || !IsUE4ClientRunning() || !isUE4ReadyToCommunicate
        || !outboxMessages.TakeFirst(text)) {
        StopLoopHandleMsg();
        return;
    }
    SendMsgToUE4Client(text);
}
