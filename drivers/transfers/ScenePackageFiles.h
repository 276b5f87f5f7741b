#pragma once

#include <QSet>
#include <QString>

#include <functional>

class QObject;

class TransferDataModel;

// Which scene package files in the model download folder are the program's
// own. The download folder is one the user chose, and may hold files of the
// user's under a package's name: a file is the program's only when a scene's
// download record names it (TransferDataModel::Get_PackageFile), and only such
// a file is ever written into, installed from or removed.
//
// A record kept before names were has no say (TransferDataModel::
// IsPackageNamed); as long as its download never finished (transfer type 1:
// running, failed, paused, or removed before it finished) it was writing the
// address's own name, which counts as its file. A finished one names no file:
// the program removed that package after its install. A record that names ""
// names no file: the program removed it.
class ScenePackageFiles
{
public:
    // A download that has not finished: type 1 and neither finished nor
    // removed (running, failed, paused, or installed without success).
    static bool IsUnfinishedDownload(const TransferDataModel &record);

    // The session's package file of the scene: the one its newest download
    // record names, or, for an unfinished record without a name, the address's
    // own name (ScenePackagePaths::FileName); "" when no file is the program's.
    // OwnPathOf judges the given record (of any user) with its address.
    static QString OwnPath(int sceneId, const QString &url);
    static QString OwnPathOf(const TransferDataModel &record, const QString &url);
    // The same file's plain name, judged without the disk (a worker joins it
    // to the folder); "" when no file is the program's.
    static QString OwnName(int sceneId, const QString &url);
    static QString OwnNameOf(const TransferDataModel &record, const QString &url);

    // The file name a download of the scene writes. A download that goes on
    // (an unfinished record naming a name of this address, its file there)
    // keeps its file, and *resumes is set. A new one takes the address's own name when nothing is
    // there, else the first free "name (n)" (n from 1; a file, folder or link
    // of that name, a link leading out of the folder among them, or a name
    // another unfinished download holds, is taken).
    // "" when the address names no plain file or no name is free.
    static QString NameForDownload(int sceneId, const QString &url, bool *resumes);

    // NameForDownload after the check of the download folder itself: "" when
    // the download cannot be written, with *refusal the reason the user reads
    // ("没有写入下载目录的权限", "下载目录中没有可用的文件名", "场景文件名无效").
    // Every check here is local and comes before anything is paid, reported
    // or announced.
    static QString FileForDownload(int sceneId, const QString &url, bool *resumes, QString *refusal);
    // What a download's file is chosen from: the session's records, read
    // where they live (the GUI thread), and the folders as text. The choice
    // looks at the disk and is a worker's (Choose).
    struct Choice
    {
        int sceneId = 0;
        QString url;
        QString folder;           // the model download folder
        QString plain;            // the address's own name ("" when not plain)
        bool unfinished = false;  // the scene has an unfinished download record
        QString unfinishedName;   // the name that record writes
        QSet<QString> held;       // names the session's other unfinished downloads write
        QString sceneFolder;      // the player's scene folder
        QString pak;              // the installed player package, as text
    };
    // What the disk said: the player package there, or the file a download
    // writes (FileForDownload's answer) and, when it goes on, the bytes its
    // partial file holds.
    struct Verdict
    {
        bool installed = false;
        QString pak;  // the player package judged, as text
        QString name;
        bool resumes = false;
        QString refusal;
        qint64 partialSize = 0;
    };
    // The records' half; no disk.
    static Choice ChoiceFor(int sceneId, const QString &url);
    // The disk's half, on a worker: the player package judged inside its
    // folder on the disk, and FileForDownload on the records given (a
    // package that a delete is removing is downloaded again).
    static Verdict Choose(const Choice &choice);

    // Whether the program may write into folder: it is a folder (a link to
    // one counts) or, when it is not there yet, the nearest level of it that
    // is there is one, and the program's rights let it make files there.
    static bool IsWritableFolder(const QString &folder);
    // Whether path is a regular file on disk, judged without following a
    // link: a link under a name a record gives is the user's, not the package.
    static bool IsPlainFileOnDisk(const QString &path);

    // Whether fileName is the address's own name or a numbered one of it.
    static bool IsNameOf(const QString &fileName, const QString &url);

    // The package of the scene whose install failed and which was kept for
    // another try, when it is whole (its size is the record's total): its
    // path; "" otherwise. They look at the disk: a worker's calls (the GUI
    // thread asks through FindKeptPackage).
    static QString KeptPackage(int sceneId, const QString &url);
    // The same, judged on the given record.
    static QString KeptPackageOf(const TransferDataModel &record, const QString &url);

    // What a kept package is judged by, from the record alone (no disk): the
    // path its file would have, as text, in the download folder. No path when
    // the record keeps no package (not an unfinished download, or its install
    // failure left none).
    struct KeptLook
    {
        QString folder;
        QString path;
        qint64 total = 0;  // the record's total size (0: unknown)
        bool MayBeKept() const { return !path.isEmpty(); }
    };
    static KeptLook KeptLookOf(const TransferDataModel &record, const QString &url);
    // The disk's half, on a worker: the path when a plain file lies there,
    // inside the folder, and is whole; "" otherwise.
    static QString KeptPackageOnDisk(const KeptLook &look);
    // KeptPackageOf for the GUI thread: a worker looks at the disk and answer
    // gets the path (or "") on context's thread, queued, and not at all once
    // context is gone. When the record alone says no package is kept, answer
    // runs at once, before this returns. usersOwn: a look the user's press
    // waits for, ahead of the background's jobs.
    using KeptAnswer = std::function<void(const QString &path)>;
    static void FindKeptPackage(QObject *context, const TransferDataModel &record, const QString &url,
                                KeptAnswer answer, bool usersOwn = false);

    // The highest number tried for "name (n)".
    static const int kMaxNumber = 99;
};
