#pragma once

#include "app/SerialExecutor.h"
#include "app/SettingsFileLock.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;

// The settings writer: the program's own ini files (settings.ini and tmp.ini
// in the data folder, the registry's stand-in, the Documents folder's
// VOQVR.ini) kept in memory and written by one thread of the writer's own (a
// SerialExecutor), so that no caller waits for the disk. One instance, reached
// through MMSCMibSingleton<SettingsWriteQueue>.
//
// A value set is in memory at once and read back from there; the thread
// writes it after the values set before it, so the last value of a key wins,
// in memory and in the file. Each write reads the file again and changes only
// the keys set here: what another process wrote meanwhile stays, and the
// memory takes it over for every key not set here since. A write that would
// change nothing leaves the file as it is. The thread writes the whole file
// under a temporary name, syncs it and renames it over the old one, under the
// file's lock (SettingsFileLock, the lock QSettings takes too), with the text
// QSettings would write (IniFileText). The temporary's name is in the lock
// before the temporary is made: a run that ends before it removed the one
// leaves the other, and the lock's next holder removes what it names (a lock
// of an opened file left behind goes at once, at the next start).
//
// The program's end (EndWithin, within the settings' share) waits half its
// time for the writes queued; when the disk holds one up longer (a sync that
// takes seconds or never returns), the thread is left to it and what was set
// is written again at once, without a sync, by a thread of the end's own
// (the file is then in place for the next start; only a power cut before the
// disk caught up would lose it), and that thread's own lock and temporary
// file go with it (a temporary it is still making keeps its lock, and the
// record there, for the next start). What cannot be written within the
// share is logged by count and file, and by its cause: the disk, or another
// writer's lock. The end never waits past its share.
class SettingsWriteQueue
{
public:
    // How long a writer waits for another writer's lock, and for its own
    // write after it, at most: past SettingsFileLock::kStaleMs the lock
    // counts as left behind and is taken over, and a write of its own on a
    // slow disk takes a few seconds more. A program whose writes must be in
    // the file before it goes (a set-up) waits this long for them.
    static constexpr int kOtherWriterBoundMs = SettingsFileLock::kStaleMs + 30000;

    SettingsWriteQueue();
    // Writes what is still queued (tests; the program's writer is never
    // deleted).
    ~SettingsWriteQueue();
    SettingsWriteQueue(const SettingsWriteQueue &) = delete;
    SettingsWriteQueue &operator=(const SettingsWriteQueue &) = delete;

    // Reads the file on the calling thread (a file already open is read
    // again; values set and not yet written stay). A file QSettings cannot
    // read would lose what it could not read at the next write: it is kept
    // aside as "<name>.bad" (logged) and the settings start anew. False when
    // it could not be moved aside: the file is then neither read nor
    // written, and Value and Set do nothing for it. What an earlier run left
    // of the file's lock (a lock, the temporaries it names, a takeover cut
    // short) goes on the writer's thread.
    bool Open(const QString &file);
    // Open, for a file that was neither read nor written yet: a read or a
    // write that came meanwhile is not undone by an older look.
    bool OpenOnce(const QString &file);
    // Reads the file again on the writer's thread, after the writes queued
    // before (another program may have written it); done(read) runs on
    // context's thread, queued, once memory holds what the file has (values
    // set and not yet written stay), and not at all when context is gone.
    void Reread(const QString &file, QObject *context, std::function<void(bool)> done);

    // The value of key in memory (empty when the file has none). False, and
    // value untouched, when the file was neither opened nor written yet.
    bool Value(const QString &file, const QString &key, QString &value) const;
    // What memory says of a key: the file not read yet (neither opened nor
    // written), refused (unreadable), or the key absent or present (value).
    enum class Found { Unread, Refused, Absent, Present };
    Found Find(const QString &file, const QString &key, QString *value) const;
    // A value set (or removed) and not yet in the file; false when there is none.
    bool Unwritten(const QString &file, const QString &key, QString &value, bool &removed) const;
    // Keeps the value in memory and queues its write; returns at once. A file
    // not opened is read by the writer when it writes (its folder made then).
    // False, and nothing kept, for a file that could not be opened. Whether
    // the value reached the file FinishFile says.
    bool Set(const QString &file, const QString &key, const QString &value);
    bool Remove(const QString &file, const QString &key);

    // Waits until every value set before the call is written
    // (or its write has failed), at most boundMs. True when they are.
    bool Finish(int boundMs);
    // Waits at most boundMs for the values of file set (or removed) before
    // the call. True only when each is in the file: false when the bound
    // passed first, or a write of one failed and no later one put it there
    // (logged), or the writer ended before.
    bool FinishFile(const QString &file, int boundMs);

    // The program's end, as said above; once only. True when every value set
    // is in its file (with or without a sync). A file whose lock another
    // writer held the while is said so in the log.
    bool EndWithin(int boundMs);
    // Whether the end (EndWithin) came: nothing is written from then on.
    bool HasEnded() const;
    // The process-wide writer's EndWithin, within the settings' share of the
    // program's end (ProgramEndBudget), when it exists.
    static void EndOfProgram();

    struct Shared;

private:
    bool Read(const QString &file, bool once);

    std::shared_ptr<Shared> d;
    // Declared last: it ends first, while the state its jobs use is there.
    std::unique_ptr<SerialExecutor> m_writer;
};
