#pragma once

#include "data/transfers/files/AloneDownloaderWithProgress.h"

#include <QHash>
#include <QString>

#include <json/value.h>

// The missing files of a scene's material list, one after the other, each to
// the place its entry names: a list of {"id", "downloadUrl", "targetfile"}
// (the scene material list of the scene player bridge). Registered in the
// download registry under its task key ("NB_MAT_<config file name>") by its
// creator, so a page can show its progress; when no file is missing any more
// it takes itself out of the registry and is released.
//
// A file whose download fails is tried again, up to kMaxAttemptsPerFile
// attempts in all; then it is given up for this downloader's life (a warning
// says so) and the next missing file follows.
// A file under download is the address's file name + "_TmpMat" in the
// temporary folder.
class UtilitySceneMatDownloader : public AloneDownloaderWithProgress
{
    Q_OBJECT
public:
    static constexpr int kMaxAttemptsPerFile = 3;

    UtilitySceneMatDownloader(const QString &tmpFolder, const QString &finalFolder);

    void SetTaskKey(const QString &key) { m_taskKey = key; }
    QString GetTaskKey() const { return m_taskKey; }

    // Keeps the list and has a worker look for its first missing file (an
    // entry with an invalid address is logged and skipped, as is a file given
    // up): that file is then queued and the loop run; when none is missing
    // the downloader takes itself out of the registry and is released.
    void SetMatList(const Json::Value &list);

public slots:
    // The end of one file: the next missing one, or the end of the downloader.
    void slot_ModelFile_Finishedloading(int id, bool ok) override;

protected:
    // The "targetfile" of the file under way (else of the first entry with
    // this address), its folder created; "" when that lies outside the final folder.
    QString GetFinalPath(QString url) override;
    // The file is in place; the model table is not touched (these are no models).
    void OnDownloadSucceeded(int id) override;

private:
    // Asks a worker for the first missing file of the list; only the answer
    // to the newest look is taken.
    void LookForNextMissing();
    // Queues the entry's file and runs the loop.
    void SetOneData(const Json::Value &entry);
    // Nothing more to fetch: out of the registry, released.
    void Leave();

    quint64 m_looks = 0;  // the newest look
    QString m_taskKey;
    Json::Value m_matList;
    QString m_currentTarget;         // the "targetfile" of the file under way
    QHash<QString, int> m_failures;  // failed attempts by target
};
