#pragma once

#include <QString>

#include <json/value.h>

// An opening of a downloaded scene in the scene player, read once where it is
// asked for and handed to UE4_Caller::OpenScene whole: the scene's record
// and, for a plan of it, the plan's record, parsed already with their strings
// as the GBK bytes the player reads (UE4_Caller::ParseLocal).
struct SceneOpenRequest
{
    int sceneId = 0;
    // The scene package's address; its installed package is what is opened.
    QString packageUrl;
    // 1 the scene, 2 a plan of it. The scene's "source" turns either into a
    // sibling-tool scene (3) or a standard scene with plan files (4).
    int openType = 1;
    // The scene record; null when its text did not parse.
    Json::Value scene;
    // openType 2: the plan record ("planName", "planPath", "frdlPath"); null
    // otherwise or when its text did not parse.
    Json::Value plan;

    // From the records' JSON texts; planJson is read for openType 2 only.
    static SceneOpenRequest Read(int sceneId, const QString &packageUrl, const QString &sceneJson, int openType,
                                 const QString &planJson = QString());

    // The scene's engine version: its "sceneInfo"'s "ue4Version" when it has
    // a "sceneInfo", else its own.
    QString EngineVersion() const;
    // The scene's "source" (2 made in the sibling tool, 3 a standard scene
    // with plan files); 0 when absent.
    int Source() const;
};
