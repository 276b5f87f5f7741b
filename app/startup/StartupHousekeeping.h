#pragma once

#include <QMap>
#include <QString>

class UserConfig;

// Jobs that start-up runs before any window exists: moving the data of older
// versions out of the program folder, the DNS check of the platform's hosts,
// cutting oversized logs, creating the data folders and deleting the
// executables of older updaters.

// Sets UserDataDir to Home + "/VOQVR_Data/" and, when that folder does not
// exist yet, creates it and moves LOG_TEXT, HeadImage, loadtime.pk and
// setting.pk out of the program folder. Returns true.
bool MigrateUserDataFolder();
// The same with the two folders given (no final "/"); for tests.
bool MigrateUserDataFolder(const QString &oldFolder, const QString &newFolder);

// Copies the source folder, hidden entries included, into the target (created
// one level when missing).
// Symbolic links are copied as links and never followed; a source that is
// itself a link is not copied. True when everything was copied.
bool CopyFolderRecursive(const QString &source, const QString &target, bool overwrite);
// Removes the folder with everything in it, hidden entries included. Links are
// removed, never followed. True when everything went (or it did not exist).
bool RemoveFolderRecursive(const QString &folder);
// True when removed or when the path is empty.
bool RemoveFile(const QString &path);

// DNS check of the legacy API, REST and static-file hosts, with repair.
void CheckApiHostsDns();
// The hosts and the addresses they must resolve to. Expected addresses are
// settings ([dns] legacy_ip, rest_ip, static_ip in servers.ini beside the
// program or in $VOQVR_SERVERS_INI); a host given as an IPv4 address expects
// itself. A host without an expected address is left out.
QMap<QString, QString> ApiHostsToCheck();

// Cuts the logs, creates the data folders and deletes older updaters. True.
bool StartupHousekeeping();
// When the file is at least 10,485,760 bytes, keeps only its last 5,120
// bytes. The kept part goes to a temporary file that then replaces the log, so
// a failed write leaves the log as it was. False when the file does not exist.
bool TrimLogFile(const QString &path);
// True for an empty path; else the result of removing the file.
bool DeleteFileIfNamed(const QString &path);
// Deletes the updaters of versions 1000 up to versionNumber / 100 - 1 from
// the program folder; the running version's own updater stays.
void DeleteOlderUpdaters(const QString &programDir, int versionNumber);
// "1176" -> "1.1.7.6.": a "." after each of the first four digits.
QString UpdaterDottedVersion(int number);
// Creates imagesDir, tempImagesDir and tempLocalsDir of the record when missing.
void CreatePictureFolders(const UserConfig &config);

// Sizes of the log trimming.
enum { kTrimLogThreshold = 10485760, kTrimLogKeep = 5120 };
