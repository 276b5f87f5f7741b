// The project driver's construction, its request envelope, projects,
// components, sub-users and the task table.
#include "drivers/projects/Voq_UserProject_DataDriver.h"

#include "app/ApiPaths.h"
#include "app/FileLogger.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "data/session/UiHub.h"
#include "store/LocalStoreDataDriver.h"
#include "data/session/SessionSecrets.h"

#include <QFileSystemWatcher>
#include <QMutexLocker>
#include <QStringList>

using namespace ThisJsonCommon;

namespace {

// The decimal text of an int member (booleans as 0 and 1), as the pages read
// these fields back with toInt.
QString IntText(const Json::Value &element, const char *key)
{
    return QString::number(GetInt(element, key));
}

} // namespace

Voq_UserProject_DataDriver::Voq_UserProject_DataDriver() = default;

Voq_UserProject_DataDriver::~Voq_UserProject_DataDriver()
{
    // deleteLater leaves the deletion to the event loop, so a watcher that is still delivering a
    // signal is not destroyed in the middle of it.
    if (m_noticeWatcher)
        m_noticeWatcher->deleteLater();
}

// ----- Request envelope ----------------------------------------------------------

bool Voq_UserProject_DataDriver::RestRequest(Verb verb, const QString &path, const QString &body, QString &reply,
                                             Json::Value &root, int *httpStatus)
{
    // Read anew for every request: the session may have changed.
    const QString token = MMSCMibSingleton<Login_DataDriver>::instance()->GetToken();
    // Starts at 0, so a request that never sets a status cannot pass for a 200.
    int status = 0;
    // The body is used by POST, DELETE and PATCH only; a GET ignores it.
    switch (verb) {
    case VerbGet:
        reply = Get(path, QString(), token, &status, true);
        break;
    case VerbPost:
        reply = Post(path, body, token, &status);
        break;
    case VerbDelete:
        reply = Delete(path, body, token, &status);
        break;
    case VerbPatch:
        reply = Patch(path, body, token, &status);
        break;
    }
    // Handed out before the reply is judged, so a caller that passes a pointer gets the status of
    // a failed request too.
    if (httpStatus)
        *httpStatus = status;
    // Parsed in a statement of its own, whatever the status: joined to the test below it would be
    // skipped for an HTTP error, and ApiDeleteProject reads root even then.
    const bool parsed = Parse(reply, &root);
    return IsHttpOk(status) && parsed;
}

// No separator is added, so the constant must already end with one: "x/" and 7 give "x/7".
QString Voq_UserProject_DataDriver::PathWithId(const std::string &constant, int id)
{
    return QString::fromStdString(constant) + QString::number(id);
}

// Pairs keep the order of the list. Title "A&B" and prj_status "0" give
// "title=A%26B&prj_status=0". Only values are encoded, so keys must be plain field names.
QString Voq_UserProject_DataDriver::FormBody(const QList<QPair<QString, QString>> &pairs)
{
    // Every value encoded: a title with "&" or "=" stays one value, and a
    // file name cannot add a field to the form.
    QStringList parts;
    for (const auto &pair : pairs)
        parts << pair.first + QLatin1Char('=') + PercentEncode(pair.second);
    return parts.join(QLatin1Char('&'));
}

QString Voq_UserProject_DataDriver::FieldsBody(const StringMap &fields)
{
    QList<QPair<QString, QString>> pairs;
    // The map's keys become the field names as they are, which is why callers must pass the
    // server's own names.
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        pairs << qMakePair(it.key(), it.value());
    return FormBody(pairs);
}

void Voq_UserProject_DataDriver::ReportFailure(const QString &operation, const QString &detail)
{
    const QString text = QStringLiteral("操作失败:") + operation;
    // The detail is usually a server reply, so it goes to the log through Masked; the tray text
    // carries the operation's name alone.
    LogWarn(text + SessionSecrets::Masked(detail));
    UiHub::Instance()->ShowTaskTrayMessage(text);
}

// ----- Records ---------------------------------------------------------------------

ProjectDataModel Voq_UserProject_DataDriver::ProjectRecord(const Json::Value &element)
{
    ProjectDataModel project = ProjectDataModel::FromJson(element);
    StringMap fields;
    // GetProjectsByStatus filters on this field, so a record built without it could not be found
    // by its real status.
    fields.insert(QStringLiteral("prj_status"), IntText(element, "prj_status"));
    project.SetFields(fields);
    return project;
}

// Gives a component the two fields the driver needs later: "is_main" decides in
// DownloadingProjectToLocal where the component's file lands, and "title" repeats the record's
// name.
ProjectDataModel Voq_UserProject_DataDriver::ComponentRecord(const Json::Value &element)
{
    ProjectDataModel component = ProjectDataModel::FromJson(element);
    StringMap fields;
    fields.insert(QStringLiteral("title"), component.Get_Name());
    fields.insert(QStringLiteral("is_main"), IntText(element, "is_main"));
    component.SetFields(fields);
    return component;
}

// Shared by ApiGetProject and ApiGetProjectList. The record is filled from the element first,
// because the component request needs its id; the result is that of the component request alone.
// It sends requests, so it must not be called with m_projectsMutex held.
bool Voq_UserProject_DataDriver::ReadProject(const Json::Value &element, bool withVersions, ProjectDataModel &project)
{
    project = ProjectRecord(element);
    return ApiGetComponentList(project.Get_Id(), project, withVersions);
}

// ----- Projects ----------------------------------------------------------------------

bool Voq_UserProject_DataDriver::ApiCreateProject(const QString &title, const QString &brief, int &projectId)
{
    // A new project starts with prj_status 0.
    const QString body = FormBody({{QStringLiteral("title"), title},
                                   {QStringLiteral("brief"), brief},
                                   {QStringLiteral("prj_status"), QStringLiteral("0")}});
    QString reply;
    Json::Value root;
    if (!RestRequest(VerbPost, QString::fromStdString(API_PRJ), body, reply, root)) {
        ReportFailure(QStringLiteral("ApiCreateProject."), reply);
        return false;
    }
    // Written on success only; after a failure the caller's variable keeps its old value.
    projectId = GetInt(root, "id");
    return true;
}

// Sends all three fields each time, so the caller must pass the current value of those it does not
// want to change; ApiModifyProjectField sends just the given ones. Neither touches the cache,
// which shows the change after the next ApiGetProject or ApiGetProjectList.
bool Voq_UserProject_DataDriver::ApiModifyProject(int id, const QString &title, const QString &brief, int status)
{
    const QString body = FormBody({{QStringLiteral("title"), title},
                                   {QStringLiteral("brief"), brief},
                                   {QStringLiteral("prj_status"), QString::number(status)}});
    QString reply;
    Json::Value root;
    return RestRequest(VerbPatch, PathWithId(API_PRJ, id), body, reply, root);
}

bool Voq_UserProject_DataDriver::ApiModifyProjectField(int id, const StringMap &fields)
{
    QString reply;
    Json::Value root;
    return RestRequest(VerbPatch, PathWithId(API_PRJ, id), FieldsBody(fields), reply, root);
}

bool Voq_UserProject_DataDriver::ApiGetProject(int id)
{
    QString reply;
    Json::Value root;
    // Valid JSON may still be an array or a bare value, and the record is read by member names, so
    // anything but an object is refused here.
    if (!RestRequest(VerbGet, PathWithId(API_PRJ, id), QString(), reply, root) || !root.isObject())
        return false;
    // Built while the nested requests wait, outside the lock: a GetProject
    // that runs meanwhile must not find the mutex held.
    ProjectDataModel project;
    ReadProject(root, true, project);
    QMutexLocker guard(&m_projectsMutex);
    // The key is the id from the reply, not the argument. An existing entry is replaced as a
    // whole, with its components and versions.
    m_projects.insert(project.Get_Id(), project);
    return true;
}

bool Voq_UserProject_DataDriver::ApiDeleteProject(int id)
{
    QString reply;
    Json::Value root;
    // The result is dropped, but root is still filled, as RestRequest parses the reply even after
    // an HTTP error.
    RestRequest(VerbDelete, PathWithId(API_PRJ, id), QString(), reply, root);
    // The reply's own "status" decides; the HTTP status is not looked at.
    const Json::Value &status = Member(root, "status");
    // A missing status or one sent as text, such as "200" in quotes, counts as a failure.
    if (!status.isIntegral())
        return false;
    const int value = ToInt(status);
    return value == 200 || value == 201;
}

// Sends one request for the list and one more per project for its components, one after the other:
// five projects make six requests.
bool Voq_UserProject_DataDriver::ApiGetProjectList()
{
    QString reply;
    Json::Value root;
    if (!RestRequest(VerbGet, QString::fromStdString(API_PRJ_LIST), QString(), reply, root) || !root.isArray())
        return false;
    // Collected in a local map, so readers see the old cache until the last request has returned,
    // and a failed list request leaves it as it was.
    QMap<int, ProjectDataModel> projects;
    for (const Json::Value &element : root) {
        ProjectDataModel project;
        ReadProject(element, false, project);
        projects.insert(project.Get_Id(), project);
    }
    QMutexLocker guard(&m_projectsMutex);
    // Replaces the whole cache: projects that are not in the reply disappear, and versions read
    // earlier by ApiGetProject are gone until it runs again.
    m_projects = projects;
    return true;
}

// ----- Components --------------------------------------------------------------------

bool Voq_UserProject_DataDriver::ApiCreateComponent(int projectId, int isMain, const QString &title,
                                                    int &componentId)
{
    // The component is registered under the user who is logged in now; the caller cannot name
    // another one here, unlike in ApiModifyComponent.
    const int user = MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
    const QString body = FormBody({{QStringLiteral("is_main"), QString::number(isMain)},
                                   {QStringLiteral("title"), title},
                                   {QStringLiteral("prj"), QString::number(projectId)},
                                   {QStringLiteral("user"), QString::number(user)}});
    QString reply;
    Json::Value root;
    // Kept in a variable so that the line below logs request and reply for both outcomes, before a
    // failure returns.
    const bool ok = RestRequest(VerbPost, QString::fromStdString(API_PRJ_COMPONENT), body, reply, root);
    LogWarn(QStringLiteral("@ApiCreateComponent,request=%1,ret=%2").arg(SessionSecrets::Masked(body), SessionSecrets::Masked(reply)));
    if (!ok)
        return false;
    componentId = GetInt(root, "id");
    return true;
}

bool Voq_UserProject_DataDriver::ApiModifyComponent(int id, int isMain, const QString &title, int projectId,
                                                    int userId)
{
    QList<QPair<QString, QString>> pairs = {{QStringLiteral("is_main"), QString::number(isMain)},
                                            {QStringLiteral("title"), title},
                                            {QStringLiteral("prj"), QString::number(projectId)}};
    // Left out rather than sent as 0, so the request says nothing about the user when the caller
    // has none to give.
    if (userId > 0)
        pairs << qMakePair(QStringLiteral("user"), QString::number(userId));
    QString reply;
    Json::Value root;
    return RestRequest(VerbPatch, PathWithId(API_PRJ_COMPONENT, id), FormBody(pairs), reply, root);
}

bool Voq_UserProject_DataDriver::ApiModifyComponentField(int id, int projectId, const StringMap &fields)
{
    // "prj" goes first, then the fields in key order. The fields should not hold a "prj" of their
    // own, as it would be sent a second time.
    QList<QPair<QString, QString>> pairs = {{QStringLiteral("prj"), QString::number(projectId)}};
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        pairs << qMakePair(it.key(), it.value());
    QString reply;
    Json::Value root;
    return RestRequest(VerbPatch, PathWithId(API_PRJ_COMPONENT, id), FormBody(pairs), reply, root);
}

bool Voq_UserProject_DataDriver::ApiGetComponent(int id)
{
    QString reply;
    Json::Value root;
    // Tells only whether the component can be read: the reply is discarded and the cache stays as
    // it is.
    return RestRequest(VerbGet, PathWithId(API_PRJ_COMPONENT, id), QString(), reply, root);
}

bool Voq_UserProject_DataDriver::ApiDeleteComponent(int id)
{
    QString reply;
    Json::Value root;
    return RestRequest(VerbDelete, PathWithId(API_PRJ_COMPONENT, id), QString(), reply, root);
}

// On failure the project is left untouched, its former children included. An empty array is a
// success and leaves the project without components.
bool Voq_UserProject_DataDriver::ApiGetComponentList(int projectId, ProjectDataModel &project, bool withVersions)
{
    QString reply;
    Json::Value root;
    if (!RestRequest(VerbGet, PathWithId(API_PRJ_COMPONENT_LIST, projectId), QString(), reply, root)
        || !root.isArray())
        return false;
    QMap<int, ProjectDataModel> components;
    for (const Json::Value &element : root) {
        ProjectDataModel component = ComponentRecord(element);
        if (GetInt(element, "is_main") == 1)
            project.SetMainComponentTitle(component.Get_Name());  // a later main component wins
        // One more request per component. It comes before the insert because the map stores a
        // copy, and versions added afterwards would be missing from it.
        if (withVersions)
            ApiGetSkpList(component.Get_Id(), component);
        components.insert(component.Get_Id(), component);
    }
    project.SetChildren(components);
    return true;
}

// ----- Accounts ----------------------------------------------------------------------

bool Voq_UserProject_DataDriver::ApiGetSubUsers(QMap<int, QString> &users)
{
    QString reply;
    Json::Value root;
    if (!RestRequest(VerbGet, QString::fromStdString(API_USER_SUB_USERS), QString(), reply, root) || !root.isArray())
        return false;
    // A user whose id is already in the caller's map gets the new name.
    for (const Json::Value &user : root)
        users.insert(GetInt(user, "id"), GetString(user, "name"));
    return true;
}

bool Voq_UserProject_DataDriver::ApiIsBizUser(int &status)
{
    QString reply;
    Json::Value root;
    if (!RestRequest(VerbGet, QString::fromStdString(API_USER_IS_BIZ_USER), QString(), reply, root) || !root.isObject())
        return false;
    // This is the reply's own "status" member, not the HTTP status, which RestRequest has already
    // checked.
    status = GetInt(root, "status");
    return true;
}

// ----- Cache ---------------------------------------------------------------------------

void Voq_UserProject_DataDriver::GetProject(int id, ProjectDataModel &project)
{
    QMutexLocker guard(&m_projectsMutex);
    // Answers from memory and sends no request. The caller works on a copy, so changing it does
    // not change the cache.
    project = m_projects.value(id);
}

void Voq_UserProject_DataDriver::GetProjectsByStatus(QMap<int, std::string> &projects, int status)
{
    projects.clear();
    QMutexLocker guard(&m_projectsMutex);
    for (auto it = m_projects.constBegin(); it != m_projects.constEnd(); ++it) {
        // The field is decimal text, so it is compared as a number: "2" matches status 2.
        if (it->GetFields().value(QStringLiteral("prj_status")).toInt() == status)
            projects.insert(it.key(), it->GetJson());
    }
}

// ----- Task table ------------------------------------------------------------------------

bool Voq_UserProject_DataDriver::SaveUploadingProject(int projectId, const QString &title, const QString &localPath)
{
    // The upload row is found again by its title: cancelling and the status update below take no
    // id, so they need the same title as given here.
    return LocalStoreDataDriver::instance()->MyTasks_SaveUploadingProject(projectId, title, localPath);
}

bool Voq_UserProject_DataDriver::CancelUploadingProject(const QString &title)
{
    return LocalStoreDataDriver::instance()->MyTasks_CancelUploadingProject(title);
}

bool Voq_UserProject_DataDriver::UpdateUploadingProjectStatus(const QString &title, int isFail)
{
    return LocalStoreDataDriver::instance()->MyTasks_UpdateUploadingProjectStatus(title, isFail);
}

bool Voq_UserProject_DataDriver::GetProjectDownLoadLocalPathById(int projectId, QString &localPath)
{
    // An empty path with a true result means that no folder is stored yet;
    // DownloadingProjectToLocal then asks the user, while false makes it give up.
    return LocalStoreDataDriver::instance()->MyTasks_GetProjectDownLoadLocalPathById(projectId, localPath);
}

bool Voq_UserProject_DataDriver::SaveDownloadingProject(int projectId, const QString &title, const QString &localPath)
{
    // Keeps the folder under the project's id, so the next synchronisation can go there without
    // asking.
    return LocalStoreDataDriver::instance()->MyTasks_SaveDownloadingProject(projectId, title, localPath);
}

#include "moc_Voq_UserProject_DataDriver.cpp"
