#pragma once

#include "data/transfers/loops/SkpFileLoopDownloader2.h"

#include <QString>

#include <json/value.h>

// The material pictures of a standard scene's plan ("materialList": "id",
// "downloadUrl") into the scene player's material folder below the model
// download folder, nbEngine/WindowsNoEditor/Nimbrel/Content/download/matPath/,
// as "Mat_<id><extension>". A file already there is never fetched again.
//
// The scene opening asks it only whether a list is complete (check mode): it
// then starts nothing and its workers are never made. A caller that wants the
// files downloaded starts the workers (Start) and clears the check flag; each
// queued file is fetched once, and the loop stops when none is left.
class StandardSceneMatDownloader : public SkpFileLoopDownloader2
{
    Q_OBJECT
public:
    explicit StandardSceneMatDownloader(int workerCount);

    // Queues every listed file that is missing (an invalid address is logged
    // and left out). True when nothing is queued: every file is there, or the
    // list names none. Without checkOnly the loop starts and wakes when
    // something is queued.
    virtual bool SetMatList(const Json::Value &list, bool checkOnly);

    // The extension of a file address: what follows the last "." of its last
    // path element, query included ("png?x=1"), with "." in front: ".png?x=1";
    // "." when there is no dot.
    static QString FileExtension(const QString &url);
    // Below the root (the model download folder): the player's material
    // ("matPath/") or mesh ("meshPath/") folder, ending in "/".
    static QString PlayerFolder(const QString &root, const QString &kind);
    // Where a listed file goes: the folder of its kind followed by the prefix,
    // the id and the extension ("Mat_7.png").
    static QString PlayerFilePath(const QString &root, const QString &kind, const QString &prefix, quint64 id,
                                  const QString &url);
    // The end of a list operation: true when nothing is queued; else the loop
    // starts and wakes unless checkOnly, and the answer is false.
    static bool EndListOperation(SkpFileLoopDownloader2 &downloader, bool checkOnly);

protected:
    // What this downloader fetches: the player folder's kind, the file prefix
    // and the tag of its log lines.
    virtual QString FolderKind() const { return QStringLiteral("matPath/"); }
    virtual QString FilePrefix() const { return QStringLiteral("Mat_"); }
    virtual QString LogTag() const { return QStringLiteral("NbMat"); }

    // Prefix + the id of the address (the lowest id queued with it) + extension.
    QString GetFileName(QString url) override;
    // The player folder, created, followed by the file name.
    QString GetFinalPath(QString url) override;
    // A finished file goes where its own id names it: two ids that share an
    // address each get their file.
    virtual QString FinalPathOf(int id, const QString &url);
    void AfterDownload(QString tmpPath, QString finalPath, int id, QString url, bool hasError) override;
    void OnDownloadSucceeded(int id) override;
    void OnDownloadFailed(int id) override;
    // A leftover temporary file is never continued.
    bool ResumeFromTmpFile() override;

    // The lowest queued id whose address is the URL; 0 when none.
    int IdOfUrl(const QString &url);

private:
    void FinishFile(int id, bool ok);
};
