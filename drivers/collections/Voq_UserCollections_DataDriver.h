#pragma once

#include "app/MMSCMibSingleton.h"
#include "data/net/DataDriver.h"
#include "data/net/StringMap.h"
#include "data/records/ItemDataModel.h"
#include "data/records/ListItemDataModel.h"
#include "data/records/ShowItemDataModel.h"
#include "data/records/TagItemDataModel.h"
#include "drivers/collections/UploadTaskDataModel.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <json/value.h>

#include <functional>

class QFileSystemWatcher;

// The user's collections on the REST host: albums, the models in them, album
// tags, the user's own model uploads with their queue, and the packing of 3ds
// Max models handed over by the 3ds Max plug-in (its notice file "t_max") or
// by the older upload window.
//
// Operations are synchronous and answer with a bool; results go into the
// caller's containers or into the lists the driver keeps (album list, my
// tags, hot tags), each behind its own mutex, so list loads may call in from
// worker threads. The upload queue, its 500 ms timer, the dialogs and the
// packing run on the GUI thread.
//
// Members live in several files by subject: albums and tags here
// (Voq_UserCollections_DataDriver.cpp), album contents and model records
// (_Models.cpp), the upload queue (_Uploads.cpp), the 3ds Max packing
// (_MaxPacking.cpp).
class Voq_UserCollections_DataDriver : public QObject,
                                       public DataDriver,
                                       public MMSCMibSingleton<Voq_UserCollections_DataDriver>
{
    Q_OBJECT

public:
    // Asks the user for files: (caption, name filter) -> the chosen paths,
    // empty when nothing was chosen. Without one set, the desktop's file
    // dialog asks.
    using FilePicker = std::function<QStringList(const QString &caption, const QString &nameFilter)>;
    // Returns the picker it replaces.
    static FilePicker SetFilePicker(FilePicker picker);

    Voq_UserCollections_DataDriver();
    ~Voq_UserCollections_DataDriver() override;

    // At construction: empties the 3ds Max plug-in's hand-over folder.
    void Init();
    // signal_look_album goes queued to the UI hub's album page.
    void ConnectUiSignals();

    // ----- Albums (Voq_UserCollections_DataDriver.cpp) -----

    // The albums of a user (0: the signed-in one), one page; pageSize < 0
    // means 100; tagId > 0 filters by tag. Success replaces the kept album
    // list (keys from 1) and sets pageCount.
    bool ApiGetMyAlbumList(int userId, int &pageCount, int page, int pageSize, int tagId);
    bool ApiCreateAlbum(const QString &title, int &newId);
    bool ApiDeleteAlbum(int albumId);
    // The fields in ascending key order; success hands back the reply text.
    bool ApiModifyAlbum(int albumId, const StringMap &fields, QString &reply);
    // Recommended albums, 100 a page, into the caller's map (keys from 1).
    bool ApiGetTopAlbumList(QMap<int, ListItemDataModel> &albums, int &pageCount, int page);
    // Album search ("keywords"); page > 0 is added; ten a page.
    bool ApiGetMoreAlbumList(StringMap filters, QMap<int, ListItemDataModel> &albums, int &pageCount, int page);
    void GetMyAlbumNames(QList<TagItemDataModel> &names);
    void GetAlbumMap(QMap<int, ListItemDataModel> &albums);
    // The same for the album cards: the albums of the last list request.
    void GetMyAlbumItems(QMap<int, ListItemDataModel> *albums);

    // ----- Album tags (Voq_UserCollections_DataDriver.cpp) -----

    bool ApiSetAlbumTags(int albumId, QStringList tags);
    // The tags of the user's albums, kept by id.
    bool ApiGetMyTags();
    // The platform's hot tags, kept by position from 0.
    bool ApiGetHotTags();
    void GetMyTagList(QMap<int, QString> &tags);
    void GetTagNameList(QList<TagItemDataModel> &tags);

    // ----- Album contents and model records (_Models.cpp) -----

    bool ApiAddModelToAlbum(int albumId, int modelId);
    bool ApiRemoveModelFromAlbum(int id);
    // One page of an album; with withUploads, page 1 starts with the album's
    // queued uploads. pageSize < 0 means 100.
    bool ApiGetAlbumModels(int albumId, QMap<int, ShowItemDataModel> &rows, int &pageCount, int page,
                           bool withUploads, int pageSize);
    // The user's models in no album; keys from 0.
    bool ApiGetNoAlbumModels(QMap<int, ShowItemDataModel> &rows, int &pageCount, int page, int pageSize);
    // Replaces the collected set of the item cache with everything in albums.
    bool ApiGetAlbumUserList();
    // Replaces the rows by the models' full records (same keys, album entry
    // ids kept); empty rows when it fails.
    bool ApiGetModelDetail(QMap<int, ShowItemDataModel> &rows);
    // The models whose file has one of the MD5s, keyed by MD5.
    bool ApiGetModelDetailListByMd5(QStringList md5s, QMap<QString, ShowItemDataModel> &known);
    // The list reading of a model object of the REST host.
    static ItemDataModel ParseRestModel(const Json::Value &model);
    bool ApiDeleteModelOnRemoteServer(int modelId);
    // "max" and "skp": whether the user may download those files of the model.
    bool ApiCheckModelDownload(int modelId, int cloudIdentityTag, QMap<QString, bool> &permissions);

    // ----- Upload queue (_Uploads.cpp) -----

    // The pickers: the chosen files become tasks of the current album.
    // Answer the number of files chosen.
    int PickSkpFilesToUpload();
    int PickZipFilesToUpload(const QString &file, const QString &name);
    // The first picture beside the path (".png" dropped, then "jpg", "jpeg",
    // "png", "bmp"), written back into the argument.
    bool HasThumbnailBeside(QString &picturePath);
    // The album's queued tasks as rows from key 1 ("正在上传", "等待上传").
    int GetAlbumUploadTasks(int albumId, QMap<int, ShowItemDataModel> &rows);
    // One upload, waited for. packingFolder (a task of the 3ds Max packing)
    // names the packing's folder: the archive and that folder go afterwards.
    bool ApiUploadFileToAlbum(int albumId, int category, QString name, const QString &filePath,
                              const QString &fileMd5, const QString &thumbPath, int recordId, int fileType,
                              const QString &packingFolder = QString());
    void StartUploadTimer();
    void KillUploadTimer();
    bool IsUploadTimerRunning() const { return m_uploadTimerId != 0; }
    QList<UploadTaskDataModel> GetUploadQueue();

    // ----- 3ds Max packing and the plug-in's notice file (_MaxPacking.cpp) -----

    void ClearMaxModelScriptFolder();
    void WatchMaxPluginNoticeFile();
    void ReadMaxPluginNoticeFile();
    // One notice line "x|y|<model file>|<side file>|...".
    void CreateUploadTaskFromMaxFolder(const QString &line);
    // "model_file", "version", "thumb_file", "model_name", "model_ctg".
    void Convert3rdMaxPluginNoticeToUploadFileTask(StringMap notice);

signals:
    void signal_file_upload_done(bool is_done, QString _file_md5, QString ret_data);
    void signal_look_album(int _album_id);
    void signal_file_upload_list_changed();

public slots:
    void slot_noticefileChanged(QString path);
    void slot_noticefromMaxPlugin(QByteArray data);

protected:
    // The upload queue's tick.
    void timerEvent(QTimerEvent *event) override;

private:
    // The request envelope: the session token, the verb, the status and the
    // reply text; true for 200 or 201 with a reply that parses as JSON.
    enum Verb { VerbGet, VerbPost, VerbDelete, VerbPatch };
    bool RestRequest(Verb verb, const QString &path, const QString &text, bool formatJson, QString &reply,
                     Json::Value &root);
    // "操作失败:" + operation + "." + reply, as a warning.
    static void LogFailure(const QString &operation, const QString &reply);
    // The same, and "操作失败:" + operation + "." in the tray.
    static void ReportFailure(const QString &operation, const QString &reply);
    // The albums of a paged reply ({"count", "results"}) under keys from 1;
    // false for a reply of another shape.
    static bool ReadAlbumPage(const Json::Value &root, int pageSize, QMap<int, ListItemDataModel> &albums,
                              int &pageCount);
    static int PageCount(int count, int size);
    // The detail reading: the list reading with the 3ds Max and UE4 files.
    static ItemDataModel ParseRestModelDetail(const Json::Value &model);

    // Steps of a batch: asks the server for the MD5s, adds the known files to
    // their album and queues the others; settleThumb gives a new task its
    // picture and answers false to stop the batch there.
    void QueueUploadBatch(QList<UploadTaskDataModel> tasks,
                          const std::function<bool(UploadTaskDataModel &)> &settleThumb);
    // A known file into its album, with the tray's answer.
    void AddKnownModelToAlbum(const UploadTaskDataModel &task, const QString &title);
    void AppendUploadTask(const UploadTaskDataModel &task);
    static QString DefaultThumbnail(int fileType);
    static QString UploadTitle(const QString &name);
    static QStringList PickFiles(const QString &caption, const QString &nameFilter);

    // Packs the folder into the archive with the 7-Zip program and the model
    // archive password, waiting for the end; true when the program reported
    // success and the archive is there.
    bool PackFolder(const QString &folder, const QString &archive);
    // Copies a side file of a notice line below the packing folder, at its
    // path below the drive.
    void CopySideFile(const QString &packingFolder, const QString &sideFile);

    QMap<int, ListItemDataModel> m_albums;
    QMutex m_albumsMutex;
    QList<UploadTaskDataModel> m_uploadQueue;
    QMutex m_uploadQueueMutex;
    QMap<int, QString> m_myTags;
    QMutex m_myTagsMutex;
    QMap<int, TagItemDataModel> m_hotTags;
    QMutex m_hotTagsMutex;
    int m_uploadTimerId = 0;
    QFileSystemWatcher *m_noticeWatcher = nullptr;
    QString m_noticeFilePath;
};
