#pragma once

#include "app/MMSCMibSingleton.h"
#include "data/net/DataDriver.h"
#include "data/net/StringMap.h"
#include "data/records/ProjectDataModel.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

#include <json/value.h>

#include <functional>
#include <string>

class QFileSystemWatcher;
class QUrl;
class Voq_UserProject_LoopDownloader;
class Voq_UserProject_Uploader;
struct ProjectFileEntry;

// The user's collaborative SketchUp projects on the REST host: projects, their
// components (one SketchUp model each, one of them the main component) and
// the components' .skp versions with their thumbnails (one of them the
// default). Projects read are kept, with their components and versions, in
// a cache by project id. The driver also wraps the task table's rows of
// project uploads and downloads, uploads a whole project handed over by the
// SketchUp plug-in (its notice file "t" and task code 900), and fetches a
// project's default versions into a local folder.
//
// Everything runs on the GUI thread and waits for its requests in local event
// loops, so other GUI events, this driver's own operations among them, run in
// between: the cache's mutex is taken only to copy or replace records, never
// across a request.
//
// Members live in several files by subject: projects, components and the
// task table here (Voq_UserProject_DataDriver.cpp), .skp versions (_Skp.cpp),
// the plug-in's projects (_SkPlugin.cpp), downloads (_Download.cpp).
class Voq_UserProject_DataDriver : public QObject,
                                   public DataDriver,
                                   public MMSCMibSingleton<Voq_UserProject_DataDriver>
{
    Q_OBJECT

public:
    // Asks the user for one existing file: (caption, start folder, name
    // filter) -> its path, empty when cancelled.
    using FilePicker = std::function<QString(const QString &caption, const QString &startFolder,
                                             const QString &nameFilter)>;
    // Asks the user for a folder: (caption, start folder) -> its path, empty
    // when cancelled.
    using FolderPicker = std::function<QString(const QString &caption, const QString &startFolder)>;
    // Without one set, the desktop's dialogs ask. Each returns the picker it
    // replaces.
    static FilePicker SetFilePicker(FilePicker picker);
    static FolderPicker SetFolderPicker(FolderPicker picker);

    Voq_UserProject_DataDriver();
    ~Voq_UserProject_DataDriver() override;

    // ----- Projects and components (Voq_UserProject_DataDriver.cpp) -----

    bool ApiCreateProject(const QString &title, const QString &brief, int &projectId);
    bool ApiModifyProject(int id, const QString &title, const QString &brief, int status);
    bool ApiModifyProjectField(int id, const StringMap &fields);
    // The project with its components and their versions replaces its
    // cache entry.
    bool ApiGetProject(int id);
    // True when the reply's "status" is 200 or 201, whatever the HTTP status.
    bool ApiDeleteProject(int id);
    // The cache becomes the list's projects with their components (without
    // versions).
    bool ApiGetProjectList();
    bool ApiCreateComponent(int projectId, int isMain, const QString &title, int &componentId);
    // userId 0 (or less) sends no "user".
    bool ApiModifyComponent(int id, int isMain, const QString &title, int projectId, int userId);
    bool ApiModifyComponentField(int id, int projectId, const StringMap &fields);
    bool ApiGetComponent(int id);
    bool ApiDeleteComponent(int id);
    // The project's components replace its children, and its main-component
    // name is the last component with "is_main" 1; withVersions reads each
    // component's versions too.
    bool ApiGetComponentList(int projectId, ProjectDataModel &project, bool withVersions);
    // Adds "id" -> "name" of each sub-user; the map is not cleared first.
    bool ApiGetSubUsers(QMap<int, QString> &users);
    // status 1: an enterprise account.
    bool ApiIsBizUser(int &status);

    // A copy of the cached project (an empty record when it is not cached).
    void GetProject(int id, ProjectDataModel &project);
    // id -> JSON text of the cached projects whose "prj_status" is status.
    void GetProjectsByStatus(QMap<int, std::string> &projects, int status);

    // The task table: the running upload of a project (by title) and the
    // local folder of a downloaded project (by id).
    bool SaveUploadingProject(int projectId, const QString &title, const QString &localPath);
    bool CancelUploadingProject(const QString &title);
    bool UpdateUploadingProjectStatus(const QString &title, int isFail);
    bool GetProjectDownLoadLocalPathById(int projectId, QString &localPath);
    bool SaveDownloadingProject(int projectId, const QString &title, const QString &localPath);

    // ----- .skp versions (_Skp.cpp) -----

    bool ApiGetSkpList(int componentId, ProjectDataModel &component);
    // Uploads a version (the .skp and its thumbnail) and waits for the end;
    // true when the reply's "status" is 200 or 201. Without an uploader one
    // is made and tied to a single-file upload record "组件:<name>,上传".
    bool ApiCreateSkp(int componentId, const QString &componentName, int isDefault, QString skpPath,
                      QString jpegPath, int &skpId, Voq_UserProject_Uploader *uploader);
    bool ApiModifySkp(int id, const StringMap &fields);
    bool ApiGetSkp(int id);
    bool ApiDeleteSkp(int id);
    // Asks for a .skp (names: "main_component_name", "component_name"),
    // checks its thumbnail and uploads both as the component's new default.
    bool UploadComponentSkp(int projectId, int componentId, const StringMap &names);

    // ----- Projects from the SketchUp plug-in (_SkPlugin.cpp) -----

    // Watches the notice file "t" of the user data folder (made when missing).
    void WatchSkPluginNoticeFile();
    // Runs the notice cycle when the notice file holds more than 10 bytes.
    bool InitCheckRun();
    // Uploads the project of the main .skp's folder (task code 900).
    bool CreateMyProjectFromSkPlugin(const QString &mainSkpPath);
    // The project, one component per .skp (components: path -> is_main) and
    // each component's files as its default version.
    bool UploadProjectFolder(const QString &title, const QString &brief, const QString &mainSkpPath,
                             const QMap<QString, int> &components);

    // ----- Downloads (_Download.cpp) -----

    // Fetches the default version of every component into the project's
    // local folder (asked for when none is stored or it is gone), skipping
    // files already there; stores the folder.
    bool DownloadingProjectToLocal(int projectId);
    // Saves one version (.skp and picture) into a folder the user picks.
    bool DownloadComponentFiles(int projectId, int componentId, int versionId);

public slots:
    void slot_noticefileChanged(const QString &path);
    void Slot_tasks_file_loaded(QString path);

private:
    // The REST request: the session token, the verb, the HTTP status and the
    // reply text; true for 200 or 201 with a reply that parses as JSON.
    enum Verb { VerbGet, VerbPost, VerbDelete, VerbPatch };
    bool RestRequest(Verb verb, const QString &path, const QString &body, QString &reply, Json::Value &root,
                     int *httpStatus = nullptr);
    // A REST path that ends in a record's id: the path constant, then the id.
    static QString PathWithId(const std::string &constant, int id);
    // "k1=v1&k2=v2" with every value percent-encoded.
    static QString FormBody(const QList<QPair<QString, QString>> &pairs);
    // The same for the fields in ascending key order.
    static QString FieldsBody(const StringMap &fields);
    // The records as the driver keeps them.
    static ProjectDataModel ProjectRecord(const Json::Value &element);
    static ProjectDataModel ComponentRecord(const Json::Value &element);
    static ProjectDataModel VersionRecord(const Json::Value &element);
    // A project record with its components (and versions), read without
    // touching the cache.
    bool ReadProject(const Json::Value &element, bool withVersions, ProjectDataModel &project);
    // "操作失败:<operation>" with detail as a warning, and in the tray.
    static void ReportFailure(const QString &operation, const QString &detail);

    static QString PickFile(const QString &caption, const QString &startFolder, const QString &nameFilter);
    static QString PickFolder(const QString &caption, const QString &startFolder);
    // A loop downloader for the list into folder, under the record's title,
    // queued and woken.
    static void StartDownload(const QString &folder, const QMap<QString, ProjectFileEntry> &files,
                              const QString &title, int projectId);
    // The download list entries of a version (.skp and picture) under
    // localName below folder; false (nothing added) when a path would leave
    // the folder.
    static bool AddVersionFiles(const QString &folder, const QString &localName, const ProjectDataModel &version,
                                QMap<QString, ProjectFileEntry> &files);

    QMap<int, ProjectDataModel> m_projects;
    QMutex m_projectsMutex;
    QFileSystemWatcher *m_noticeWatcher = nullptr;
    QString m_noticeFilePath;
    Voq_UserProject_LoopDownloader *m_currentDownloader = nullptr;
};
