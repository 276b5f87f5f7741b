// What the program set aside for removal (so that a removal an end cut short
// is finished by the program's own record, never by a folder's name), the
// finished scene downloads whose install never finished, and the installs
// under way.
#include "store/LocalStoreDataDriver.h"

#include "app/FileLogger.h"

namespace {

// Its own table, made where it is missing: a store of an older build gets it
// on first use, and no other table changes for it.
const char kSetAsideTable[] =
    "create table if not exists set_aside_removal(folder varchar(1000) not null,token varchar(64) not null,"
    "file_name varchar(300) not null,primary key (folder))";

// Its own table as well: an install's record before its first file.
const char kInstallTable[] =
    "create table if not exists scene_install_under_way(scene_id integer not null,uid integer not null,"
    "pak varchar(1000) not null,primary key (scene_id,uid))";

// A scene download (transfer type 1, 2 once ended) that finished (result 2).
const int kDownload = 1;
const int kEndedDownload = 2;
const int kResultFinished = 2;

} // namespace

bool LocalStoreDataDriver::RecordSetAside(const SetAsideRow &row)
{
    WaitForPostedJobs();
    StoreLock lock(this);
    const bool ok = ExecBound(kSetAsideTable)
                    && ExecBound("insert into set_aside_removal (folder,token,file_name) values (?,?,?)",
                                 {row.folder, row.token, row.fileName});
    if (!ok)
        LogWarn(QStringLiteral("LocalStoreDataDriver::RecordSetAside: %1 not recorded").arg(row.folder));
    return ok;
}

bool LocalStoreDataDriver::ForgetSetAside(const QString &folder)
{
    WaitForPostedJobs();
    StoreLock lock(this);
    return ExecBound(kSetAsideTable) && ExecBound("delete from set_aside_removal where folder = ?", {folder});
}

bool LocalStoreDataDriver::GetSetAsides(QList<SetAsideRow> &rows)
{
    WaitForPostedJobs();
    StoreLock lock(this);
    StoreRows read;
    if (!ExecBound(kSetAsideTable)
        || !SelectRows("select folder,token,file_name from set_aside_removal", QVariantList(), read))
        return false;
    for (const StoreRow &row : read)
        rows.append(SetAsideRow{row.at(0).toString(), row.at(1).toString(), row.at(2).toString()});
    return true;
}

bool LocalStoreDataDriver::GetUninstalledFinishedDownloads(QList<QPair<int, int>> &recordsAndUsers)
{
    WaitForPostedJobs();
    StoreRows read;
    if (!SelectRows("select a.record_id,a.uid from my_transfer_history a where a.file_type = 0 "
                    "and (a.transfer_type = ? or a.transfer_type = ?) and a.result_type = ? and not exists "
                    "(select 1 from loaded_scenes b where b.scene_id = a.id and b.uid = a.uid)",
                    {kDownload, kEndedDownload, kResultFinished}, read))
        return false;
    for (const StoreRow &row : read)
        recordsAndUsers.append(qMakePair(row.at(0).toInt(), row.at(1).toInt()));
    return true;
}

bool LocalStoreDataDriver::RecordInstallBegins(const InstallUnderWayRow &row)
{
    WaitForPostedJobs();
    StoreLock lock(this);
    const bool ok = ExecBound(kInstallTable)
                    && ExecBound("insert or replace into scene_install_under_way (scene_id,uid,pak) values (?,?,?)",
                                 {row.sceneId, row.userId, row.pak});
    if (!ok)
        LogWarn(QStringLiteral("LocalStoreDataDriver::RecordInstallBegins: the install of scene %1 not recorded")
                    .arg(row.sceneId));
    return ok;
}

bool LocalStoreDataDriver::RecordInstallEnds(int sceneId, int userId)
{
    WaitForPostedJobs();
    StoreLock lock(this);
    return ExecBound(kInstallTable)
           && ExecBound("delete from scene_install_under_way where scene_id = ? and uid = ?", {sceneId, userId});
}

bool LocalStoreDataDriver::GetInstallsUnderWay(QList<InstallUnderWayRow> &rows)
{
    WaitForPostedJobs();
    StoreLock lock(this);
    StoreRows read;
    if (!ExecBound(kInstallTable)
        || !SelectRows("select scene_id,uid,pak from scene_install_under_way", QVariantList(), read))
        return false;
    for (const StoreRow &row : read)
        rows.append(InstallUnderWayRow{row.at(0).toInt(), row.at(1).toInt(), row.at(2).toString()});
    return true;
}

bool LocalStoreDataDriver::GetScenesLoadedByOthers(int userId, QSet<int> &sceneIds)
{
    WaitForPostedJobs();
    StoreRows read;
    if (!SelectRows("select distinct scene_id from loaded_scenes where uid <> ?", {userId}, read))
        return false;
    for (const StoreRow &row : read)
        sceneIds.insert(row.at(0).toInt());
    return true;
}
