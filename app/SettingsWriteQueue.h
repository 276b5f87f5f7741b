#pragma once

#include "app/SerialExecutor.h"

#include <QString>

#include <memory>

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
// share is logged by count and file. The end never waits past its share.
class SettingsWriteQueue
{
public:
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
    // written, and Value and Set do nothing for it.
    bool Open(const QString &file);

    // The value of key in memory (empty when the file has none). False, and
    // value untouched, when the file was neither opened nor written yet.
    bool Value(const QString &file, const QString &key, QString &value) const;
    // A value set (or removed) and not yet in the file; false when there is none.
    bool Unwritten(const QString &file, const QString &key, QString &value, bool &removed) const;
    // Keeps the value in memory and queues its write; returns at once. A file
    // not opened is read by the writer when it writes (its folder made then).
    // Nothing happens for a file that could not be opened.
    void Set(const QString &file, const QString &key, const QString &value);
    void Remove(const QString &file, const QString &key);

    // Waits until every value set before the call is written
    // (or its write has failed), at most boundMs. True when they are.
    bool Finish(int boundMs);

    // The program's end, as said above; once only. True when every value set
    // is in its file (with or without a sync).
    bool EndWithin(int boundMs);
    // The process-wide writer's EndWithin, within the settings' share of the
    // program's end (ProgramEndBudget), when it exists.
    static void EndOfProgram();

    struct Shared;

private:
    std::shared_ptr<Shared> d;
    // Declared last: it ends first, while the state its jobs use is there.
    std::unique_ptr<SerialExecutor> m_writer;
};
