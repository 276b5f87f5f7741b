#include "engine/SceneOpenRequest.h"

#include "data/net/ThisJsonCommon.h"
#include "engine/UE4_Caller.h"

SceneOpenRequest SceneOpenRequest::Read(int sceneId, const QString &packageUrl, const QString &sceneJson,
                                        int openType, const QString &planJson)
{
    SceneOpenRequest request;
    request.sceneId = sceneId;
    request.packageUrl = packageUrl;
    request.openType = openType;
    request.scene = UE4_Caller::ParseLocal(sceneJson);
    if (openType == 2)
        request.plan = UE4_Caller::ParseLocal(planJson);
    return request;
}

QString SceneOpenRequest::EngineVersion() const
{
    if (scene.isObject() && scene.isMember("sceneInfo"))
        return ThisJsonCommon::GetString(ThisJsonCommon::Member(scene, "sceneInfo"), "ue4Version");
    return ThisJsonCommon::GetString(scene, "ue4Version");
}

int SceneOpenRequest::Source() const
{
    return ThisJsonCommon::GetInt(scene, "source");
}
