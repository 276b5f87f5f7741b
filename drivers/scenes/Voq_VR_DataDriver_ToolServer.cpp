// The sibling tool's server: the user's custom projects with their plans,
// plan deletion and the materials the plans use. Every request is a signed
// form; the server's address comes from the tool's registry values.
#include "drivers/scenes/Voq_VR_DataDriver.h"

#include "app/ApiPaths.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "engine/VRFrandle_Caller.h"
#include "data/session/SessionSecrets.h"

#include <QDebug>
#include <QPair>
#include <QSet>

using namespace ThisJsonCommon;

namespace {

// Group of the plans' JSON, keyed by plan id; ApiGetMyCustomProjectList fills it.
const char kProjectPlansGroup[] = "ApiGetMyCustomProjectList";
const char kSignTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

// True when the reply is a JSON object that says "success"; a refusal's
// "errMsg" goes to the debug output.
bool ToolReplyOk(const QString &reply, Json::Value *root)
{
    if (!ParseObject(reply, root))
        return false;
    if (ToLenientBool(Member(*root, "success")))
        return true;
    QString errMsg;
    OptString(*root, "errMsg", errMsg);
    // The server's text is masked before it is logged. Keep that when changing the output.
    qDebug().noquote() << SessionSecrets::Masked(errMsg);
    return false;
}

// Tests only the type. The number itself stays in the project's JSON, where GetCustomPlanFiles
// reads it later as 64 bits. Null passes, text or a fraction does not.
bool OptInteger(const Json::Value &object, const char *key)
{
    const Json::Value &value = Member(object, key);
    return value.isNull() || value.isIntegral();
}

// "12,0,,15" -> "12,15": the material ids of a plan without empty parts and zeros.
QString PlanMaterials(const QString &materials)
{
    QStringList ids = materials.split(',', Qt::SkipEmptyParts);
    // Removes only parts that are exactly "0"; "10" stays.
    ids.removeAll(QStringLiteral("0"));
    return ids.join(',');
}

} // namespace

// An address without a closing slash gets one. An empty address stays empty, which PostSigned
// takes to mean that there is no server to ask.
QString Voq_VR_DataDriver::GetCustomProjectServer()
{
    QString address = MMSCMibSingleton<VRFrandle_Caller>::instance()->GetServerAddress();
    if (!address.isEmpty() && !address.endsWith('/'))
        address += '/';
    return address;
}

// Starts each signed form. The signature is the MD5 of timestamp, user id and tag joined without
// separators, in that order. The timestamp and id sent must be the very strings that were hashed,
// so both are made once and used twice. The tag is not a field of the form; it goes in only
// through the hash.
QString Voq_VR_DataDriver::SignedFormHead(const QDateTime &now, int uid, const QString &tag)
{
    const QString timestamp = now.toString(kSignTimeFormat);
    const QString user = QString::number(uid);
    const QString sign = ThisStringCommon::Md5HexOfText(timestamp + user + tag);
    return QString("timestamp=%1&uid=%2&sign=%3").arg(timestamp, user, sign);
}

// Every request to the tool's server passes through here and gets a fresh timestamp and signature.
// Without a server address nothing is sent and the reply is empty. The signature does not cover
// the fields, and callers must encode those that need it.
QString Voq_VR_DataDriver::PostSigned(const std::string &path, const QString &fields)
{
    const QString server = GetCustomProjectServer();
    if (server.isEmpty())
        return QString();
    const QString head = SignedFormHead(QDateTime::currentDateTime(), CurrentUserId(),
                                        QString::fromStdString(ServerConfig::FrandleSignTag()));
    return PostUrl(QString::fromStdString(path), head + "&" + fields, server.toStdString());
}

// Fetches one page of projects with their plans, hands it to the caller as rows and keeps it for
// the lookups below. GetCustomProjectJson and the methods built on it know only the projects
// stored here, so this has to run before them.
bool Voq_VR_DataDriver::ApiGetMyCustomProjectList(QMap<int, ListItemDataModel> &rows, int *pageCount, int page,
                                                   int pageSize)
{
    // Also guards the division by pageSize at the end.
    if (pageSize <= 0)
        return false;
    Json::Value root;
    if (!ToolReplyOk(PostSigned(FR_PLAN_SELECT, QString("pageSize=%1&currentPage=%2").arg(pageSize).arg(page)), &root))
        return false;
    const Json::Value &data = Member(root, "data");
    int count = 0;
    Json::Value projects;
    if (!data.isObject() || !OptInt(data, "count", count) || !OptArray(data, "projects", projects))
        return false;

    // Read every project before anything changes, so a malformed one leaves
    // the cache and the caller's rows as they were.
    QList<ListItemDataModel> list;
    QList<QPair<int, Json::Value>> plansById;
    for (Json::ArrayIndex i = 0; i < projects.size(); ++i) {
        const Json::Value &project = projects[i];
        int projectId = 0;
        QString projectName;
        QString address;
        Json::Value plans;
        if (!project.isObject() || !OptInt(project, "id", projectId) || !OptString(project, "proName", projectName)
            || !OptString(project, "downloadAddress", address) || !OptInteger(project, "downloadFileSize")
            || !OptArray(project, "plans", plans))
            return false;
        QStringList covers;
        QStringList materials;
        for (Json::ArrayIndex j = 0; j < plans.size(); ++j) {
            const Json::Value &plan = plans[j];
            int planId = 0;
            QString text;
            QString cover;
            QString planMaterials;
            if (!plan.isObject() || !OptInt(plan, "id", planId) || !OptString(plan, "planName", text)
                || !OptString(plan, "coverPhotoAddr", cover) || !OptString(plan, "materials", planMaterials))
                return false;
            // Empty covers are added too, so each cover keeps its plan's position: "a", none and
            // "c" give "a,,c".
            covers << cover;
            // A plan whose materials are all "0" still adds an empty part: "12,0", "0" and "15"
            // give "12,,15". ApiGetMaterialsByIds skips empty parts and repeats.
            if (!planMaterials.isEmpty())
                materials << PlanMaterials(planMaterials);
            plansById.append(qMakePair(planId, plan));
        }
        // A copy of the whole project, "plans" included, with the two joined texts added. The plan
        // lookups below read "plans" from this stored value.
        Json::Value value = project;
        value["cover"] = covers.join(',').toStdString();
        value["mat"] = materials.join(',').toStdString();
        ListItemDataModel row;
        row.Set_Id(projectId);
        row.Set_Name(projectName);
        row.SetValue(value);
        list.append(row);
    }

    for (const auto &plan : plansById)
        SetJson(kProjectPlansGroup, QString::number(plan.first), plan.second);
    rows.clear();
    {
        // Held over both clearing and refilling, so another thread that takes the lock never finds
        // the store half filled.
        QMutexLocker guard(&customProjectsMutex);
        // The store holds only the page fetched last; projects from earlier pages can no longer be
        // looked up.
        customProjects.clear();
        for (int i = 0; i < list.size(); ++i) {
            rows.insert(i + 1, list.at(i));
            customProjects.insert(list.at(i).Get_Id(), list.at(i));
        }
    }
    // Rounded up: 41 projects at 20 a page make 2 full pages and 1 more, so 3. No projects make 0
    // pages.
    if (pageCount)
        *pageCount = count / pageSize + (count % pageSize ? 1 : 0);
    return true;
}

// Only asks the server. The stored projects still contain the deleted plan until
// ApiGetMyCustomProjectList runs again.
bool Voq_VR_DataDriver::ApiDeleteCustomProject(int projectId, int planId)
{
    Json::Value root;
    return ToolReplyOk(PostSigned(FR_PLAN_DELETE, QString("proId=%1&delId=%2").arg(projectId).arg(planId)), &root);
}

bool Voq_VR_DataDriver::GetCustomProjectJson(int projectId, Json::Value &out)
{
    QMutexLocker guard(&customProjectsMutex);
    const auto found = customProjects.constFind(projectId);
    if (found == customProjects.constEnd())
        return false;
    // Copied while the lock is held, so the caller can go on reading the value without it.
    out = found->GetValue();
    return true;
}

// An unknown project and one without plans both give an empty list; callers cannot tell them
// apart.
QList<int> Voq_VR_DataDriver::GetCustomProjectPlanIds(int projectId)
{
    Json::Value project;
    QList<int> ids;
    if (!GetCustomProjectJson(projectId, project))
        return ids;
    const Json::Value &plans = Member(project, "plans");
    for (Json::ArrayIndex i = 0; i < plans.size(); ++i)
        ids << GetInt(plans[i], "id");
    return ids;
}

// Finds the plan within its stored project and returns a copy with the project's download address
// and size added. These belong to the project, so all its plans get the same two values. out is
// written only when the plan is found.
bool Voq_VR_DataDriver::GetCustomPlanFiles(int projectId, int planId, Json::Value &out)
{
    Json::Value project;
    if (!GetCustomProjectJson(projectId, project))
        return false;
    const Json::Value &plans = Member(project, "plans");
    for (Json::ArrayIndex i = 0; i < plans.size(); ++i) {
        if (GetInt(plans[i], "id") != planId)
            continue;
        out = plans[i];
        out["ue4FileAddr"] = GetString(project, "downloadAddress").toStdString();
        // Kept as 64 bits, so a size above 2147483647 is not cut.
        out["ue4Length"] = Json::Int64(GetInt64(project, "downloadFileSize"));
        return true;
    }
    return false;
}

// Lists the project's plans that are not yet published, by matching plan ids with "frandleRelId"
// of the user's scenes. It makes a request on each call for a known project. For an unknown
// project the rows and the page count stay as they were.
void Voq_VR_DataDriver::GetCustomProjectPlanRows(int projectId, QMap<int, ListItemDataModel> &rows, int *pageCount,
                                                 int page)
{
    Json::Value project;
    if (!GetCustomProjectJson(projectId, project))
        return;
    // A plan is published once a scene made from it is on sale (0) or under review (2).
    QSet<int> published;
    Json::Value scenes;
    // If the scenes cannot be fetched, the set stays empty and all plans of the project are
    // listed.
    if (ApiGetMyScenesForPlans(scenes)) {
        for (Json::ArrayIndex i = 0; i < scenes.size(); ++i) {
            const int status = GetInt(scenes[i], "status");
            // One such scene is enough: a plan with scenes of status 1 and 0 is hidden, one with
            // only status 1 stays listed.
            if (status == 0 || status == 2)
                published.insert(GetInt(scenes[i], "frandleRelId"));
        }
    }
    const std::string projectName = GetString(project, "proName").toStdString();
    QList<ListItemDataModel> list;
    const Json::Value &plans = Member(project, "plans");
    for (Json::ArrayIndex i = 0; i < plans.size(); ++i) {
        Json::Value plan = plans[i];
        plan["proName"] = projectName;
        const int planId = GetInt(plan, "id");
        if (published.contains(planId))
            continue;
        ListItemDataModel row;
        row.Set_Id(planId);
        row.Set_Name(GetString(plan, "planName"));
        row.SetValue(plan);
        list.append(row);
    }
    // Paged after the published plans are taken out, so the page count fits the rows shown.
    PageRowsLocally(list, rows, pageCount, page);
}

// Loads materials into toolMaterials, where GetMaterialJson finds them. Returns false without a
// request when the text holds no id.
bool Voq_VR_DataDriver::ApiGetMaterialsByIds(const QString &ids)
{
    QStringList unique;
    for (const QString &id : ids.split(',', Qt::SkipEmptyParts)) {
        if (!unique.contains(id))
            unique << id;
    }
    if (unique.isEmpty())
        return false;
    // Ids come from the server's plan texts: encoded, so none can add a field
    // to the signed form (a decimal id is sent as it is).
    QStringList fields;
    // Each id becomes a field of its own: "12,,15,12" is sent as "ids=12&ids=15".
    for (const QString &id : unique)
        fields << "ids=" + PercentEncode(id);
    Json::Value root;
    if (!ToolReplyOk(PostSigned(FR_MATERIAL_SEARCH_BY_ID, fields.join('&')), &root))
        return false;
    Json::Value materials;
    if (!OptArray(root, "data", materials))
        return false;
    QList<ListItemDataModel> list;
    for (Json::ArrayIndex i = 0; i < materials.size(); ++i) {
        int id = 0;
        QString name;
        if (!materials[i].isObject() || !OptInt(materials[i], "id", id)
            || !OptString(materials[i], "materialName", name))
            return false;
        ListItemDataModel row;
        row.Set_Id(id);
        row.Set_Name(name);
        row.SetValue(materials[i]);
        list.append(row);
    }
    // Reached only when every entry was readable. A material loaded before is overwritten, the
    // others stay, so the store grows over several calls.
    for (const ListItemDataModel &row : list)
        toolMaterials.insert(QString::number(row.Get_Id()), row);
    return true;
}

// Looks only in what ApiGetMaterialsByIds has loaded. Keys are plain decimal numbers, so "12" is
// found where "012" is not.
bool Voq_VR_DataDriver::GetMaterialJson(const QString &materialId, Json::Value &out)
{
    const auto found = toolMaterials.constFind(materialId);
    if (found == toolMaterials.constEnd())
        return false;
    out = found->GetValue();
    return true;
}
