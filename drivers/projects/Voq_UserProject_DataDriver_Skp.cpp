// The project driver: the .skp versions of components and their upload.
#include "drivers/projects/Voq_UserProject_DataDriver.h"

#include "app/ApiPaths.h"
#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisFileCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Login_DataDriver.h"
#include "drivers/projects/Voq_UserProject_Uploader.h"
#include "data/session/UiHub.h"

#include <QDateTime>
#include <QFileInfo>
#include <QUrl>

#include <memory>

using namespace ThisJsonCommon;

namespace {

// Uploaders go with deleteLater: their end signal is still on its (queued)
// way to the transfer history when the wait returns.
struct LaterDeleter
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

} // namespace

// Reduces a server element to what a version needs. The thumbnail's address takes the place of the
// name, and the parsed field set is replaced by five entries, with skp_file_size stored under the
// shorter key size.
ProjectDataModel Voq_UserProject_DataDriver::VersionRecord(const Json::Value &element)
{
    const ProjectDataModel read = ProjectDataModel::FromJson(element);
    const StringMap all = read.GetFields();
    ProjectDataModel version = read;
    version.Set_Name(GetString(element, "skp_pic"));
    StringMap fields;
    fields.insert(QStringLiteral("skp_pic"), GetString(element, "skp_pic"));
    fields.insert(QStringLiteral("skp_file"), GetString(element, "skp_file"));
    fields.insert(QStringLiteral("md5"), GetString(element, "md5"));
    // The record's full decimal text: files may pass 2 GiB.
    fields.insert(QStringLiteral("size"), all.value(QStringLiteral("skp_file_size")));
    fields.insert(QStringLiteral("is_default"), QString::number(GetInt(element, "is_default")));
    version.SetFields(fields);
    return version;
}

// Replaces the component's children with the versions from the server, keyed by id, so of two
// elements with the same id the later one stays. A failed request or a reply that is not an array
// returns false and leaves the component as it was; an empty array succeeds and clears the
// children.
bool Voq_UserProject_DataDriver::ApiGetSkpList(int componentId, ProjectDataModel &component)
{
    QString reply;
    Json::Value root;
    if (!RestRequest(VerbGet, PathWithId(API_PRJ_SKP_LIST, componentId), QString(), reply, root) || !root.isArray())
        return false;
    QMap<int, ProjectDataModel> versions;
    for (const Json::Value &element : root) {
        const ProjectDataModel version = VersionRecord(element);
        versions.insert(version.Get_Id(), version);
    }
    component.SetChildren(versions);
    return true;
}

// Sends one version with its thumbnail and blocks until the transfer has ended. With a null
// uploader it makes one with its own history record; otherwise the caller has bound the uploader
// already and keeps ownership. skpId is written only on success.
bool Voq_UserProject_DataDriver::ApiCreateSkp(int componentId, const QString &componentName, int isDefault,
                                              QString skpPath, QString jpegPath, int &skpId,
                                              Voq_UserProject_Uploader *uploader)
{
    StringMap fields;
    fields.insert(QStringLiteral("prj_component"), QString::number(componentId));
    fields.insert(QStringLiteral("md5"), QString::fromLatin1(ThisFileCommon::GetFileMd5Hex(skpPath)));
    fields.insert(QStringLiteral("is_default"), QString::number(isDefault));
    StringMap files;
    files.insert(QStringLiteral("skp_file"), skpPath);
    files.insert(QStringLiteral("skp_pic"), jpegPath);

    // Filled only when the uploader is made here, so each return path releases that one and leaves
    // a passed uploader to its caller.
    std::unique_ptr<Voq_UserProject_Uploader, LaterDeleter> own;
    if (!uploader) {
        own.reset(new Voq_UserProject_Uploader());
        own->ConnectTransferSignals(QStringLiteral("组件:%1,上传").arg(componentName), skpPath, 0);
        uploader = own.get();
    }
    const QUrl url(QString::fromStdString(HOST_REST) + QString::fromStdString(API_PRJ_SKP));
    const QString token = MMSCMibSingleton<Login_DataDriver>::instance()->GetToken();
    // False means that sending never began. A transfer that broke off on the way still gives true
    // and has to be caught below, by the parse or by the status in the reply.
    if (!uploader->UploadMultipartAndWait(url, fields, files, token)) {
        LogWarn(QStringLiteral("Voq_UserProject_DataDriver::ApiCreateSkp refused %1: %2")
                    .arg(skpPath, uploader->GetErrorText()));
        // Nothing was sent, so no end will come: the record learns it here
        // rather than showing a transfer that never ends.
        emit uploader->Signal_one_thing_load_finished(uploader->GetTaskId(), false);
        return false;
    }
    const QString reply = QString::fromUtf8(uploader->GetReplyData());
    Json::Value root;
    if (!Parse(reply, &root)) {
        ReportFailure(QStringLiteral("ApiCreateSkp."), reply);
        return false;
    }
    const int status = GetInt(root, "status");
    // This status comes from the JSON body, not from the HTTP header. Both 200 and 201 count as
    // created, and only then is the id taken over.
    if (status != 200 && status != 201)
        return false;
    skpId = GetInt(root, "id");
    return true;
}

// Changes just the given fields, sent as a PATCH on the version's own address. The server's answer
// is parsed but not handed on, so a caller that needs the new state has to fetch it.
bool Voq_UserProject_DataDriver::ApiModifySkp(int id, const StringMap &fields)
{
    QString reply;
    Json::Value root;
    if (!RestRequest(VerbPatch, PathWithId(API_PRJ_SKP, id), FieldsBody(fields), reply, root)) {
        ReportFailure(QStringLiteral("ApiModifySkp"), QString());
        return false;
    }
    return true;
}

// Tells whether the version can be fetched; the parsed record is dropped, and a failure is not
// reported from here.
bool Voq_UserProject_DataDriver::ApiGetSkp(int id)
{
    QString reply;
    Json::Value root;
    return RestRequest(VerbGet, PathWithId(API_PRJ_SKP, id), QString(), reply, root);
}

bool Voq_UserProject_DataDriver::ApiDeleteSkp(int id)
{
    QString reply;
    Json::Value root;
    if (!RestRequest(VerbDelete, PathWithId(API_PRJ_SKP, id), QString(), reply, root)) {
        ReportFailure(QStringLiteral("ApiDeleteSkp"), QString());
        return false;
    }
    return true;
}

// Lets the user pick a model, checks it and its thumbnail, and uploads both as a version of the
// component. Each refused check explains itself in the tray, while a cancelled dialog returns
// false silently.
bool Voq_UserProject_DataDriver::UploadComponentSkp(int projectId, int componentId, const StringMap &names)
{
    const QString mainName = names.value(QStringLiteral("main_component_name"));
    const QString componentName = names.value(QStringLiteral("component_name"));
    QString folder;
    // A project without a known local folder is no obstacle: the dialog then opens without a start
    // folder. When there is one, the main component's name is appended without a separator, so the
    // stored folder must end with a slash.
    if (!GetProjectDownLoadLocalPathById(projectId, folder)) {
        LogWarn(QStringLiteral("Voq_UserProject_DataDriver::UploadComponentSkp:read_sql_data_error"));
        folder.clear();
    }
    // Where a download put the project's other components.
    const QString startFolder = folder.isEmpty() ? QString() : folder + mainName;
    QString skpPath = PickFile(QStringLiteral("选择要上传的SKP文件(缩略图要在同一目录下):"), startFolder,
                               QStringLiteral("skp (*.skp)"));
    if (skpPath.isEmpty())
        return false;
    skpPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
    UiHub::Instance()->ShowTaskTrayMessage(QStringLiteral("开始上传组件文件"));

    const QFileInfo skp(skpPath);
    // The comparison is case-sensitive, so Door.SKP is refused. The replacement that derives the
    // thumbnail's path below is case-sensitive too and relies on this.
    if (skp.suffix() != QLatin1String("skp")) {
        UiHub::Instance()->ShowTaskTrayMessage(QStringLiteral("错误：选择的不是skp文件"));
        return false;
    }
    QString jpegPath = skpPath;
    jpegPath.replace(QLatin1String(".skp"), QLatin1String(".jpeg"));
    const QFileInfo jpeg(jpegPath);
    if (!jpeg.exists()) {
        UiHub::Instance()->ShowTaskTrayMessage(QStringLiteral("错误：该目录下没有同名jpeg缩略图文件"));
        return false;
    }
    // The plug-in draws the thumbnail when it saves the model: an older one
    // shows an earlier state of the model.
    if (jpeg.lastModified().addSecs(5) < skp.lastModified()) {
        UiHub::Instance()->ShowTaskTrayMessage(QStringLiteral("错误：上传前请先用Quorvan插件为您的skp生成一张缩略图"));
        return false;
    }
    int skpId = 0;
    // Uploaded as the default version (1). The null uploader makes ApiCreateSkp open a single-file
    // record, as this upload belongs to no folder record.
    const bool ok = ApiCreateSkp(componentId, componentName, 1, skpPath, jpegPath, skpId, nullptr);
    UiHub::Instance()->ShowTaskTrayMessage(QStringLiteral("上传组件文件完成"));
    return ok;
}
