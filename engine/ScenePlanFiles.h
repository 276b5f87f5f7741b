#pragma once

#include <QString>

#include <json/value.h>

#include <string>

// The plan files of a scene made in the sibling tool ("source" 2) or of a
// standard scene with plan files ("source" 3), kept below the model download
// folder under the file name of the scene's "configUrl":
//   FR/planConfig/<name>  the sibling-tool plan, plain JSON: "materialList"
//                         [{"id", "name"}] and "lightList" [{"iesTexture", "name"}]
//   NB/planConfig/<name>  the standard plan as Base64 text of JSON:
//                         "materialList" and "actorList" [{"id", "downloadUrl", ...}]
// Both come from the server: a plan that does not parse, or whose members have
// another type than these, is read as no plan at all.
class ScenePlanFiles
{
public:
    // The file name of the scene's "configUrl": its last path segment without
    // query or fragment, as the configuration downloader saves it.
    static QString ConfigFileName(const Json::Value &scene);
    // The same for a configuration address or a local plan file path.
    static QString ConfigNameOf(const QString &configRef);
    // Download folder + folder ("FR/planConfig/" or "NB/planConfig/").
    static QString PlanFolder(const std::string &folder);
    // PlanFolder + name; "" when the name is empty or would lead out of the
    // folder. Judged on the text alone: whoever reads or writes the file
    // judges it on the disk first (StaysInside).
    static QString PlanFilePath(const std::string &folder, const QString &name);

    // The paths of a configuration's two plan files, named on the GUI thread
    // (where the download folder's setting is read); "" where the name gives
    // none. The files themselves are read and written by a worker: the
    // download folder may be a slow or network disk.
    struct Paths
    {
        QString tool;      // FR/planConfig/<name>
        QString standard;  // NB/planConfig/<name>
        QString toolFolder;
        QString standardFolder;
    };
    static Paths PathsOf(const QString &name);
    // Whether path, one of the two, leads to no place out of its plan folder
    // through a link on the disk; false for "". Looks at the disk: a worker's.
    static bool StaysInside(const Paths &paths, const QString &path);
    // The texts of the two plan files, as a worker read them ("" where there
    // is no file, or the path leads out of its folder).
    struct Texts
    {
        QString tool;
        QString standard;
    };
    // Blocking reads: a worker's.
    static Texts ReadTexts(const Paths &paths);

    // The materials a sibling-tool plan's text names: its "materialList"
    // elements, then {"id": iesTexture, "name"} for each light whose
    // "iesTexture" is above 0. False when the text is no such plan.
    static bool ReadToolPlan(const QString &text, Json::Value &materials);
    // The Base64 text of a standard plan: its "materialList" and "actorList".
    // False when the text is not Base64, or what it holds is no such plan.
    static bool ReadStandardPlan(const QString &base64Text, Json::Value &materials, Json::Value &meshes);
    // Base64 text (ASCII) decoded to text; false when it is not Base64.
    static bool DecodeBase64Text(const QString &base64Text, QString &text);
};
