#include "engine/ScenePlanFiles.h"

#include "app/ToolConstants.h"
#include "app/helpers/ThisFileCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/transfers/paths/TransferPaths.h"
#include "drivers/settings/UserSetting_DataDriver.h"

#include <QByteArray>
#include <QFileInfo>

using namespace ThisJsonCommon;

namespace {

// An unsigned integer member: absent or null reads as 0.
bool OptUnsigned(const Json::Value &object, const char *key)
{
    const Json::Value &value = Member(object, key);
    return value.isNull() || (value.isIntegral() && value.isUInt64());
}

// Every element an object with an unsigned "id" and a string "downloadUrl".
bool IsFileList(const Json::Value &list)
{
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        QString url;
        if (!list[i].isObject() || !OptUnsigned(list[i], "id") || !OptString(list[i], "downloadUrl", url))
            return false;
    }
    return true;
}

} // namespace

QString ScenePlanFiles::ConfigFileName(const Json::Value &scene)
{
    return ConfigNameOf(GetString(scene, "configUrl"));
}

QString ScenePlanFiles::ConfigNameOf(const QString &configRef)
{
    // An address is named as its download is; a local path by its file name.
    const QString fromUrl = ThisUrlCommon::GetUrlFileName(configRef);
    return fromUrl.isEmpty() ? QFileInfo(configRef).fileName() : fromUrl;
}

QString ScenePlanFiles::PlanFolder(const std::string &folder)
{
    return MMSCMibSingleton<UserSetting_DataDriver>::instance()->GetModelDownloadDir() + QString::fromStdString(folder);
}

QString ScenePlanFiles::PlanFilePath(const std::string &folder, const QString &name)
{
    if (name.isEmpty())
        return QString();
    return TransferPaths::JoinInsideAsText(PlanFolder(folder), name);
}

ScenePlanFiles::Paths ScenePlanFiles::PathsOf(const QString &name)
{
    Paths paths;
    paths.toolFolder = PlanFolder(FR_PLAN_CONFIG_DIR);
    paths.standardFolder = PlanFolder(NB_PLAN_CONFIG_DIR);
    if (!name.isEmpty()) {
        paths.tool = TransferPaths::JoinInsideAsText(paths.toolFolder, name);
        paths.standard = TransferPaths::JoinInsideAsText(paths.standardFolder, name);
    }
    return paths;
}

bool ScenePlanFiles::StaysInside(const Paths &paths, const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString &folder = path == paths.tool ? paths.toolFolder : paths.standardFolder;
    return TransferPaths::StaysInsideOnDisk(folder, path);
}

ScenePlanFiles::Texts ScenePlanFiles::ReadTexts(const Paths &paths)
{
    const auto textAt = [&paths](const QString &path) {
        return StaysInside(paths, path) && QFileInfo(path).isFile() ? ThisFileCommon::ReadTextFile(path) : QString();
    };
    return {textAt(paths.tool), textAt(paths.standard)};
}

bool ScenePlanFiles::ReadToolPlan(const QString &text, Json::Value &materials)
{
    materials = Json::Value(Json::arrayValue);
    Json::Value plan;
    Json::Value list;
    Json::Value lights;
    if (!ParseObject(text, &plan) || !OptArray(plan, "materialList", list) || !OptArray(plan, "lightList", lights))
        return false;
    Json::Value found(Json::arrayValue);
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        int id = 0;
        QString name;
        if (!list[i].isObject() || !OptInt(list[i], "id", id) || !OptString(list[i], "name", name))
            return false;
        found.append(list[i]);
    }
    for (Json::ArrayIndex i = 0; i < lights.size(); ++i) {
        int texture = 0;
        QString name;
        if (!lights[i].isObject() || !OptInt(lights[i], "iesTexture", texture) || !OptString(lights[i], "name", name))
            return false;
        if (texture <= 0)
            continue;
        Json::Value light(Json::objectValue);
        light["id"] = texture;
        light["name"] = Member(lights[i], "name");
        found.append(light);
    }
    materials = found;
    return true;
}

bool ScenePlanFiles::DecodeBase64Text(const QString &base64Text, QString &text)
{
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(base64Text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    // The plan's own texts are in the program's 8-bit encoding.
    text = GbkToQString(decoded.decoded.toStdString());
    return true;
}

bool ScenePlanFiles::ReadStandardPlan(const QString &base64Text, Json::Value &materials, Json::Value &meshes)
{
    materials = Json::Value(Json::arrayValue);
    meshes = Json::Value(Json::arrayValue);
    QString text;
    Json::Value plan;
    Json::Value mats;
    Json::Value actors;
    if (!DecodeBase64Text(base64Text.trimmed(), text) || !ParseObject(text, &plan)
        || !OptArray(plan, "materialList", mats) || !OptArray(plan, "actorList", actors) || !IsFileList(mats)
        || !IsFileList(actors))
        return false;
    materials = mats;
    meshes = actors;
    return true;
}
