#include "app/SettingsWriteQueue.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/IniFileText.h"
#include "app/MMSCMibSingleton.h"
#include "app/OffThreadJob.h"
#include "app/ProgramEndBudget.h"
#include "app/SettingsFileLock.h"
#include "platform/FileDescriptorWrite.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

using Values = QMap<QString, QString>;

// A settings file QSettings cannot read would lose what it could not read at
// the next write: the unreadable file is kept aside as "<name>.bad", said so in
// the log, and the settings start anew. Null when it cannot be moved aside:
// the file is then neither read nor written.
std::unique_ptr<QSettings> OpenIni(const QString &path)
{
    auto ini = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (ini->status() != QSettings::FormatError)
        return ini;
    ini.reset();
    const QString aside = path + ".bad";
    QFile::remove(aside);
    const bool moved = QFile::rename(path, aside);
    const QString line = moved
                             ? QStringLiteral("AppPaths: %1 is not a readable settings file; kept as %2, started anew")
                                   .arg(path, aside)
                             : QStringLiteral("AppPaths: %1 is not a readable settings file; left unused").arg(path);
    // Before start-up sets the data folder the log has no place yet.
    if (UserDataDir.isEmpty())
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    else
        LogWarn(line);
    if (!moved)
        return nullptr;
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

// The file's values; false when it can be neither read nor kept aside.
bool ReadValues(const QString &path, Values &values)
{
    // No QSettings of the file stays: Qt shares one per file in a process.
    const std::unique_ptr<QSettings> ini = OpenIni(path);
    if (!ini)
        return false;
    values.clear();
    for (const QString &key : ini->allKeys())
        values.insert(key, ini->value(key).toString());
    return true;
}

} // namespace

// One key's change not yet written.
struct SettingsChange
{
    QString value;
    bool removed = false;
    unsigned long long order = 0;  // when it was set; a later change of the key replaces it
};

namespace {

using Changes = QMap<QString, SettingsChange>;

Values Applied(Values values, const Changes &changes)
{
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
        if (it->removed)
            values.remove(it.key());
        else
            values.insert(it.key(), it->value);
    }
    return values;
}

} // namespace

struct SettingsWriteQueue::Shared
{
    struct FileState
    {
        bool known = false;    // its values were read (opened, or written once)
        bool refused = false;  // unreadable and not movable aside: left alone
        Values values;         // as the file had them after the last read or write
        Changes pending;       // set and not written yet
        // Changes whose write failed and that no later write put in the
        // file, by key: their order.
        QMap<QString, unsigned long long> failed;
        bool writePosted = false;  // a write of it is posted and not begun
        bool leftLooked = false;   // what an earlier run left of its lock was looked for
    };

    mutable std::mutex mutex;
    QMap<QString, FileState> files;
    unsigned long long changeCount = 0;

    // Held while a write puts its file in place or lets go of its lock: the
    // end's own writes wait for it, and from then on the writer's thread
    // touches no file (takenOver).
    std::mutex commit;
    std::atomic<bool> takenOver{false};
    // What the writer's thread holds now (under mutex): the lock of a file
    // and the temporary file named in it (made once tempMade), which the
    // end's writes take over.
    std::shared_ptr<SettingsFileLock> heldLock;
    QString tempFile;
    bool tempMade = false;
};

namespace {

using Shared = SettingsWriteQueue::Shared;

const int kTemporaryTries = 16;

// Makes a temporary file beside the file, named in the file's lock before
// it is made (so that an end that leaves it leaves its record too); the
// writer's is said in the shared state. -1 when it cannot be made, and for
// the writer's thread once the end took over.
int MakeTemporary(Shared &d, const QString &file, SettingsFileLock &fileLock, bool isEnd, QByteArray &name)
{
    for (int tries = 0; tries < kTemporaryTries; ++tries) {
        const QString temp = SettingsFileLock::TemporaryNameOf(file);
        if (!isEnd) {
            const std::lock_guard<std::mutex> lock(d.mutex);
            if (d.takenOver)
                return -1;
            d.tempFile = temp;
            d.tempMade = false;
        }
        if (!fileLock.RecordTemporary(temp))
            break;
        name = QFile::encodeName(temp);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            if (!isEnd) {
                const std::lock_guard<std::mutex> lock(d.mutex);
                d.tempMade = true;
            }
            return fd;
        }
        if (errno != EEXIST)
            break;
    }
    if (!isEnd) {
        const std::lock_guard<std::mutex> lock(d.mutex);
        d.tempFile.clear();
    }
    return -1;
}

// Writes values to the file under a temporary name and renames it over the
// file; synced before the rename when sync. The rename runs under the commit
// lock, and not at all once the end took over (unless this is the end).
bool PutFile(Shared &d, const QString &file, const Values &values, bool sync, bool isEnd, SettingsFileLock &fileLock)
{
    QByteArray name;
    const int fd = MakeTemporary(d, file, fileLock, isEnd, name);
    if (fd < 0)
        return false;
    const QByteArray text = IniFileText::Of(values);
    bool ok = WriteAllToDescriptor(fd, text.constData(), std::size_t(text.size()));
    if (ok && sync)
        ok = ::fdatasync(fd) == 0;
    ::close(fd);
    const auto place = [&] {
        const bool placed = ok && ::rename(name.constData(), QFile::encodeName(file).constData()) == 0;
        if (!placed)
            ::unlink(name.constData());
        return placed;
    };
    // The end's writes hold the commit lock already.
    if (isEnd)
        return place();
    const std::lock_guard<std::mutex> commit(d.commit);
    const bool placed = !d.takenOver && place();
    if (d.takenOver)
        ::unlink(name.constData());
    const std::lock_guard<std::mutex> lock(d.mutex);
    d.tempFile.clear();
    d.tempMade = false;
    return placed;
}

// Lets go of the writer's lock, unless the end took it over (and let go of
// it, or left it for the next start).
void ReleaseWriterLock(Shared &d, const std::shared_ptr<SettingsFileLock> &fileLock)
{
    const std::lock_guard<std::mutex> commit(d.commit);
    bool mine = false;
    {
        const std::lock_guard<std::mutex> lock(d.mutex);
        mine = d.heldLock == fileLock;
        if (mine)
            d.heldLock.reset();
    }
    // Taken before the end looked at it, or the end never came.
    if (mine || !d.takenOver)
        fileLock->Release();
}

// One write of the file with the changes, on the writer's thread: read
// again, changed, put in place. The file's values afterwards in `after`;
// false when it could not be written.
bool WriteChanges(Shared &d, const QString &file, const Changes &changes, Values &after)
{
    if (!MakeFolderPath(QFileInfo(file).absolutePath()))
        return false;
    const auto fileLock = std::make_shared<SettingsFileLock>(file);
    if (!fileLock->Take([&d] { return d.takenOver.load(); }))
        return false;
    {
        const std::lock_guard<std::mutex> lock(d.mutex);
        d.heldLock = fileLock;
    }
    Values before;
    bool written = ReadValues(file, before);
    if (written) {
        after = Applied(before, changes);
        // Nothing to change: the file stays as it is (a write syncs it).
        if (after != before || !QFileInfo::exists(file))
            written = PutFile(d, file, after, true, false, *fileLock);
    }
    ReleaseWriterLock(d, fileLock);
    if (written)
        MakePrivateFile(file);
    return written;
}

// What an earlier run left of the file's lock goes at its start, whether or
// not the file is written now: a lock left behind with the temporaries its
// record names, and a takeover of such a lock cut short (its aside, and the
// temporaries the aside names).
void RemoveLeftLock(const QString &file)
{
    ThisSystemCommon::RunCaught("SettingsWriteQueue", [&file] {
        const int finished = SettingsFileLock::FinishCutTakeovers(file);
        if (finished > 0)
            LogInfo(QStringLiteral("SettingsWriteQueue: %1 takeover(s) of %2 cut short by an earlier run finished")
                        .arg(finished)
                        .arg(SettingsFileLock::LockPathOf(QFileInfo(file).fileName())));
        const QString lockPath = SettingsFileLock::LockPathOf(file);
        const SettingsFileLock::Look look = SettingsFileLock::LookAt(lockPath);
        if (look.stale)
            SettingsFileLock::RemoveStale(lockPath, look);
    });
}

// The writer's job for one file: every change of it not yet written.
void WriteFileJob(const std::shared_ptr<Shared> &d, const QString &file)
{
    Changes changes;
    bool lookForLeftovers = false;
    {
        const std::lock_guard<std::mutex> lock(d->mutex);
        Shared::FileState &state = d->files[file];
        state.writePosted = false;
        if (state.refused)
            return;
        changes = state.pending;
        lookForLeftovers = !state.leftLooked;
        state.leftLooked = true;
    }
    if (changes.isEmpty())
        return;
    // A file written without being opened first (the Documents folder's).
    if (lookForLeftovers)
        RemoveLeftLock(file);
    Values after;
    bool written = false;
    ThisSystemCommon::RunCaught("SettingsWriteQueue", [&] { written = WriteChanges(*d, file, changes, after); });
    const std::lock_guard<std::mutex> lock(d->mutex);
    Shared::FileState &state = d->files[file];
    // Not written: memory keeps what was set, as the file would have.
    state.values = written ? after : Applied(state.values, changes);
    state.known = true;
    // A change made after this write took its changes stays pending.
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
        const auto found = state.pending.find(it.key());
        if (found != state.pending.end() && found->order <= it->order)
            state.pending.erase(found);
        // Whoever waits for it (FinishFile) learns it is not in the file.
        if (!written)
            state.failed.insert(it.key(), it->order);
        else
            state.failed.remove(it.key());
    }
    if (!written && !d->takenOver)
        LogWarn(QStringLiteral("SettingsWriteQueue: %1 could not be written").arg(file));
}

// What the end's own writes found left (values by file name) and kept.
struct EndResult
{
    std::mutex mutex;
    QMap<QString, int> left;
    QStringList kept;
    // Files another writer's lock held (a lock not left behind): its
    // name and holder, by file name.
    QMap<QString, QString> heldBy;
};

// Who holds the lock of file when it is another writer's lock, live by the
// lock's rules ("registry.ini.lock, process 4242"); empty when it is not.
QString OtherWritersLock(const QString &file)
{
    const QString lockPath = SettingsFileLock::LockPathOf(file);
    const SettingsFileLock::Look look = SettingsFileLock::LookAt(lockPath);
    if (!look.present || look.stale)
        return QString();
    const QString name = QFileInfo(lockPath).fileName();
    return look.readable ? QStringLiteral("%1, process %2").arg(name).arg(look.pid)
                         : QStringLiteral("%1, its holder's lines not written yet").arg(name);
}

// The end's own writes, on a thread of the end's: every file with changes
// not written, at once and without a sync, under the lock the writer's
// thread held (it touches no file from now on) or a lock taken now.
void WriteWhatIsLeft(const std::shared_ptr<Shared> &d, const std::shared_ptr<EndResult> &result)
{
    const std::lock_guard<std::mutex> commit(d->commit);
    d->takenOver = true;
    QMap<QString, Changes> left;
    std::shared_ptr<SettingsFileLock> held;
    QString tempFile;
    bool tempMade = false;
    {
        const std::lock_guard<std::mutex> lock(d->mutex);
        for (auto it = d->files.constBegin(); it != d->files.constEnd(); ++it) {
            if (!it->refused && !it->pending.isEmpty())
                left.insert(it.key(), it->pending);
        }
        held.swap(d->heldLock);
        tempFile = d->tempFile;
        tempMade = d->tempMade;
    }
    {
        const std::lock_guard<std::mutex> lock(result->mutex);
        for (auto it = left.constBegin(); it != left.constEnd(); ++it)
            result->left.insert(QFileInfo(it.key()).fileName(), it->size());
    }
    // The writer's temporary, once made, is made no more; one it named and
    // is still making keeps its lock, and the record there, for the next
    // start.
    if (tempMade)
        ::unlink(QFile::encodeName(tempFile).constData());
    const bool tempComing = !tempFile.isEmpty() && !tempMade;
    for (auto it = left.constBegin(); it != left.constEnd(); ++it) {
        const QString &file = it.key();
        const bool ours = held && held->LockPath() == SettingsFileLock::LockPathOf(file);
        const std::shared_ptr<SettingsFileLock> fileLock = ours ? held : std::make_shared<SettingsFileLock>(file);
        // Another holder's lock is not waited for: the end has no time.
        const bool locked =
            ours || (MakeFolderPath(QFileInfo(file).absolutePath()) && fileLock->Take([] { return true; }));
        if (!locked) {
            const QString holder = OtherWritersLock(file);
            if (!holder.isEmpty()) {
                const std::lock_guard<std::mutex> lock(result->mutex);
                result->heldBy.insert(QFileInfo(file).fileName(), holder);
            }
        }
        Values before;
        const bool kept = locked && ReadValues(file, before)
                          && PutFile(*d, file, Applied(before, it.value()), false, true, *fileLock);
        if (!ours)
            fileLock->Release();
        if (!kept)
            continue;
        MakePrivateFile(file);
        const std::lock_guard<std::mutex> lock(result->mutex);
        result->kept << QFileInfo(file).fileName();
    }
    if (held && tempComing)
        held->Abandon();
    else if (held)
        held->Release();
}

} // namespace

SettingsWriteQueue::SettingsWriteQueue()
    : d(std::make_shared<Shared>()), m_writer(std::make_unique<SerialExecutor>("SettingsWriteQueue writer"))
{
}

SettingsWriteQueue::~SettingsWriteQueue()
{
    m_writer->EndWithin(SerialExecutor::kUntilDone);
}

bool SettingsWriteQueue::Open(const QString &file)
{
    return Read(file, false);
}

bool SettingsWriteQueue::OpenOnce(const QString &file)
{
    return Read(file, true);
}

bool SettingsWriteQueue::Read(const QString &file, bool once)
{
    Values values;
    const bool read = ReadValues(file, values);
    bool lookForLeftovers = true;
    {
        const std::lock_guard<std::mutex> lock(d->mutex);
        Shared::FileState &state = d->files[file];
        // A write or a read that came meanwhile knows the file as well.
        if (once && (state.known || state.refused))
            return !state.refused;
        state.refused = !read;
        lookForLeftovers = !(once && state.leftLooked);
        state.leftLooked = true;
        if (read) {
            state.values = values;
            state.known = true;
        }
    }
    if (lookForLeftovers)
        m_writer->Post([file] { RemoveLeftLock(file); });
    return read;
}

namespace {

// The file read again on the writer's thread: memory takes what it has.
bool RereadFile(Shared &d, const QString &file)
{
    Values values;
    if (!ReadValues(file, values))
        return false;
    const std::lock_guard<std::mutex> lock(d.mutex);
    Shared::FileState &state = d.files[file];
    if (state.refused)
        return false;
    state.values = values;
    state.known = true;
    return true;
}

} // namespace

void SettingsWriteQueue::Reread(const QString &file, QObject *context, std::function<void(bool)> done)
{
    OffThreadJob::RunThrough([this](std::function<void()> work) { m_writer->Post(std::move(work)); }, context,
                             [shared = d, file] { return RereadFile(*shared, file); },
                             [done = std::move(done)](bool read) { done(read); });
}

bool SettingsWriteQueue::Value(const QString &file, const QString &key, QString &value) const
{
    const std::lock_guard<std::mutex> lock(d->mutex);
    const auto found = d->files.constFind(file);
    if (found == d->files.constEnd() || found->refused)
        return false;
    const auto pending = found->pending.constFind(key);
    if (pending != found->pending.constEnd()) {
        value = pending->removed ? QString() : pending->value;
        return true;
    }
    if (!found->known)
        return false;
    value = found->values.value(key);
    return true;
}

SettingsWriteQueue::Found SettingsWriteQueue::Find(const QString &file, const QString &key, QString *value) const
{
    const std::lock_guard<std::mutex> lock(d->mutex);
    const auto found = d->files.constFind(file);
    if (found == d->files.constEnd())
        return Found::Unread;
    const auto pending = found->pending.constFind(key);
    if (pending != found->pending.constEnd()) {
        if (pending->removed)
            return Found::Absent;
        if (value)
            *value = pending->value;
        return Found::Present;
    }
    if (found->refused)
        return Found::Refused;
    if (!found->known)
        return Found::Unread;
    const auto stored = found->values.constFind(key);
    if (stored == found->values.constEnd())
        return Found::Absent;
    if (value)
        *value = stored.value();
    return Found::Present;
}

bool SettingsWriteQueue::Unwritten(const QString &file, const QString &key, QString &value, bool &removed) const
{
    const std::lock_guard<std::mutex> lock(d->mutex);
    const auto found = d->files.constFind(file);
    if (found == d->files.constEnd())
        return false;
    const auto pending = found->pending.constFind(key);
    if (pending == found->pending.constEnd())
        return false;
    value = pending->value;
    removed = pending->removed;
    return true;
}

namespace {

// Records the change (false for a file refused); post says whether a write
// of the file is to be posted.
bool RecordChange(Shared &d, const QString &file, const QString &key, const SettingsChange &change, bool &post)
{
    const std::lock_guard<std::mutex> lock(d.mutex);
    Shared::FileState &state = d.files[file];
    if (state.refused)
        return false;
    SettingsChange recorded = change;
    recorded.order = ++d.changeCount;
    state.pending.insert(key, recorded);
    post = !state.writePosted;
    state.writePosted = true;
    return true;
}

} // namespace

bool SettingsWriteQueue::Set(const QString &file, const QString &key, const QString &value)
{
    bool post = false;
    if (!RecordChange(*d, file, key, SettingsChange{value, false, 0}, post))
        return false;
    if (post)
        m_writer->Post([shared = d, file] { WriteFileJob(shared, file); });
    return true;
}

bool SettingsWriteQueue::Remove(const QString &file, const QString &key)
{
    bool post = false;
    if (!RecordChange(*d, file, key, SettingsChange{QString(), true, 0}, post))
        return false;
    if (post)
        m_writer->Post([shared = d, file] { WriteFileJob(shared, file); });
    return true;
}

bool SettingsWriteQueue::Finish(int boundMs)
{
    return m_writer->WaitForPostedJobs(boundMs);
}

bool SettingsWriteQueue::FinishFile(const QString &file, int boundMs)
{
    unsigned long long before = 0;
    {
        const std::lock_guard<std::mutex> lock(d->mutex);
        before = d->changeCount;
    }
    if (!m_writer->WaitForPostedJobs(boundMs))
        return false;
    const std::lock_guard<std::mutex> lock(d->mutex);
    const auto found = d->files.constFind(file);
    if (found == d->files.constEnd())
        return true;
    // Not written: the writer ended before it got to them.
    for (const SettingsChange &change : found->pending) {
        if (change.order <= before)
            return false;
    }
    for (const unsigned long long order : found->failed) {
        if (order <= before)
            return false;
    }
    return true;
}

bool SettingsWriteQueue::EndWithin(int boundMs)
{
    if (m_writer->HasEnded())
        return true;
    QElapsedTimer clock;
    clock.start();
    const int writerMs = boundMs / 2;
    const bool landed = m_writer->WaitForPostedJobs(writerMs);
    const int notDone = m_writer->EndWithin(0);
    if (landed && notDone == 0)
        return true;
    // The disk holds the writer up: its thread is left to it, and what is
    // left is written now, without a sync, by a thread of the end's own.
    auto result = std::make_shared<EndResult>();
    SerialExecutor endWrites("SettingsWriteQueue end");
    endWrites.Post([shared = d, result] { WriteWhatIsLeft(shared, result); });
    const int leftMs = int(qMax<qint64>(0, boundMs - clock.elapsed()));
    endWrites.EndWithin(leftMs);
    const std::lock_guard<std::mutex> lock(result->mutex);
    if (!result->kept.isEmpty())
        LogInfo(QStringLiteral("SettingsWriteQueue: the disk held the settings writes up past %1 ms at the program's "
                               "end; %2 written at once, without waiting for the disk")
                    .arg(writerMs)
                    .arg(result->kept.join(QStringLiteral(", "))));
    int notKept = 0;
    QStringList files;
    // Those another writer's lock held, by cause: not the disk.
    int notKeptHeld = 0;
    QStringList heldFiles, holders;
    for (auto it = result->left.constBegin(); it != result->left.constEnd(); ++it) {
        if (result->kept.contains(it.key()))
            continue;
        const auto holder = result->heldBy.constFind(it.key());
        if (holder != result->heldBy.constEnd()) {
            notKeptHeld += it.value();
            heldFiles << it.key();
            holders << holder.value();
            continue;
        }
        notKept += it.value();
        files << it.key();
    }
    if (notKeptHeld > 0)
        LogWarn(QStringLiteral("SettingsWriteQueue: the program ends with %1 settings not kept in %2: another writer's "
                               "lock held the file (%3) for the %4 ms the end waited")
                    .arg(notKeptHeld)
                    .arg(heldFiles.join(QStringLiteral(", ")))
                    .arg(holders.join(QStringLiteral("; ")))
                    .arg(clock.elapsed()));
    if (notKept == 0 && !result->left.isEmpty())
        return notKeptHeld == 0;
    if (result->left.isEmpty()) {
        // The end's own thread never got to look: everything still pending is lost.
        const std::lock_guard<std::mutex> stateLock(d->mutex);
        for (auto it = d->files.constBegin(); it != d->files.constEnd(); ++it) {
            if (!it->refused && !it->pending.isEmpty()) {
                notKept += it->pending.size();
                files << QFileInfo(it.key()).fileName();
            }
        }
        if (notKept == 0)
            return true;
    }
    LogWarn(QStringLiteral("SettingsWriteQueue: the program ends with %1 settings not kept in %2: the disk did not "
                           "answer within %3 ms")
                .arg(notKept)
                .arg(files.join(QStringLiteral(", ")))
                .arg(clock.elapsed()));
    return false;
}

bool SettingsWriteQueue::HasEnded() const
{
    return m_writer->HasEnded();
}

void SettingsWriteQueue::EndOfProgram()
{
    if (SettingsWriteQueue *queue = MMSCMibSingleton<SettingsWriteQueue>::existing())
        queue->EndWithin(ProgramEndBudget::Left(ProgramEndBudget::kSettingsMs));
}
