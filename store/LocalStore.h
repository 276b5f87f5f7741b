#pragma once

#include "store/StoreFieldValue.h"

#include <QObject>
#include <QRecursiveMutex>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <QHash>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QThread;
class StoreCheckpointer;
struct sqlite3;
struct sqlite3_stmt;

// The one connection to the client's database, the file "u" in the user data
// folder, and the statements that run on it.
//
// The connection is shared by the GUI thread and the worker threads that load
// list rows. SQLite statements, Qt's query objects and a transaction all belong
// to the connection, so every use of it runs under one lock (Mutex()): the
// operations here take it for their own statement; a caller that walks a
// query's rows, runs several statements that belong together or holds a
// transaction keeps it from before it creates its first query until its last
// query is gone. The lock is recursive, so store operations may call one
// another.
//
// The connection has a name of its own, one per store (never Qt's default
// connection), and ends with the store. Queries are always made on the
// connection object held here (NewQuery): Qt refuses to hand a connection to
// another thread by name.
//
// A file that cannot be opened or is not a database is logged once and left
// as it is, and the program runs without a store. The store never asks the
// user anything: its construction runs under the store driver's creation lock,
// and whatever ran while a question waited could ask for the driver again.
// Start-up looks at the file first (Examine) and asks there, and moves the
// file aside (MoveAside) when the user agrees.
//
// A file whose lock another program holds is in use, not broken: the look and
// the store's opening wait kInUseWaitMs for the lock and then say so; such a
// file is never offered to be moved aside.
//
// The file is written through SQLite's write-ahead log ("WAL", with
// synchronous=NORMAL, as browsers keep their history): a commit appends to
// the log "u-wal" and does not wait for the disk, and the log goes back into
// the file by checkpoints that run on a thread and connection of their own
// (StoreCheckpointer), never under this store's lock: once the writes pause,
// when the log has grown by kCheckpointPages, and at the program's end. A process that ends in
// the middle of a write loses that write only: the log's checksums keep the
// store whole. A file on a network share keeps its rollback journal (the
// log's shared index holds between the processes of one machine only); its
// commits wait for the disk as before.
//
// A store may have a reader beside it (OpenReader): a second connection to
// the same file whose statements can only read, with a lock of its own.
// Through the log a read there sees the last commit and neither waits for a
// write on the store's connection nor holds up its commit; the store's
// driver runs the reads of its worker threads there.
class LocalStore : public QObject
{
    Q_OBJECT
public:
    // What a look at a database file finds.
    struct FileVerdict
    {
        bool usable = true;
        bool inUse = false;         // another program holds its lock: not broken
        QString reason;             // why not, in the user's words
        QString detail;             // why not, for the log
        bool canMoveAside = false;  // it is there, and its folder takes another name
    };
    // How long the look and the store's opening wait for another program's
    // lock on the file before they call it in use: long enough for another
    // program's write to end, short enough for the start-up that waits.
    static constexpr int kInUseWaitMs = 250;
    // Looks at the file as the store would open it, without making it when it
    // is not there and without writing to it: a missing file is usable when
    // its folder can take it; one whose lock another program holds is in use.
    static FileVerdict Examine(const QString &path);
    // Renames the file (or folder, or link) to "<path>.broken-<time>" beside
    // it, never over anything; the new name, or "" when it could not be moved.
    // Its write-ahead log and the log's index go with it, under the new name.
    static QString MoveAside(const QString &path);
    // The log grows by at most this many pages between checkpoints
    // (kCheckpointPages unless set; tests make it small).
    static constexpr int kCheckpointPages = 1000;
    static int CheckpointPages();
    static void SetCheckpointPages(int pages);

    explicit LocalStore(QObject *parent = nullptr);
    ~LocalStore() override;
    // A reader of the file of an open store (see above): it makes, creates
    // and changes nothing; null when the file cannot be opened. Close it
    // before the store: the store's connection is the last to close.
    static std::unique_ptr<LocalStore> OpenReader(const QString &path);
    bool IsReader() const { return reader; }
    // Moves the store and its connection's driver to another thread (from
    // the one it was made on).
    void MoveToThread(QThread *thread);

    // Opens the database file, creating it (with kv_user_setting) when missing;
    // a connection already open is closed first.
    //
    // A file made here, on the application's thread, is written without
    // syncs until the event loop's first turn: during start-up it holds only
    // its tables and the defaults, which a new start makes again, so a first
    // start does not wait for the disk once per statement. The first synced
    // commit after that writes everything of it to the disk. The end of that
    // start is a statement on the connection, under its lock: it runs on the
    // thread of the store's writes (SetWriter) when the store has one, since
    // the writer holds the lock across calls a slow disk delays and the
    // application's thread must not wait for them; without one, on the
    // application's thread at that turn.
    bool Open();
    // Where the store's own later statements run (the end of the unsynced
    // start): post(work) makes work() run on the thread of the store's writes,
    // in the order of what was posted there before. Set once, right after the
    // store was made, on its thread; the poster must run what it was given
    // before the store goes.
    using WriterPost = std::function<void(std::function<void()> work)>;
    void SetWriter(WriterPost post);
    // Ends that unsynced start now (at the end of the transaction, when one
    // is open); later writes sync as always. Nothing for a store that was not
    // made here. Under the store's lock: on the writer's thread when there is one.
    void EndFreshStart();
    // Whether writes still go without syncs.
    bool IsFreshAndUnsynced() const { return freshUnsynced.load(); }
    bool IsOpen() const { return isOpen; }
    // Whether commits go through the write-ahead log (see above).
    bool IsWriteAheadLogged() const { return writeAheadLogged; }
    // The checkpoints of the log (null without the log).
    StoreCheckpointer *Checkpointer() const { return checkpointer.get(); }
    QString FilePath() const { return filePath; }
    QString ConnectionName() const { return database.connectionName(); }

    // One statement on a new query; false (and a line on standard output) when
    // it fails. Nothing runs while the store is not open.
    bool ExeSql(const QString &sql);
    // One statement on the caller's query, whose rows the caller then walks.
    bool ExeSql(const QString &sql, QSqlQuery &query);
    // Prepares the statement on a new query, binds the values in order and runs it.
    bool ExePrepared(const QString &sql, const std::vector<StoreFieldValue> &values);
    // The same on the caller's query, for reads.
    bool SelectPrepared(QSqlQuery &query, const QString &sql, const std::vector<StoreFieldValue> &values);
    // Prepares the statement on the caller's query, binds each value as what it
    // holds (text, integer, real; a null QVariant as NULL, a null text as "")
    // and runs it. A failure is reported like ExeSql's.
    bool ExeBound(QSqlQuery &query, const QString &sql, const QVariantList &values);
    // The same on a query the caller prepared earlier and keeps for the next
    // run: binds the values by position (as ExeBound does) and runs it.
    bool ExeBoundAgain(QSqlQuery &query, const QVariantList &values);

    // Begin and end a transaction of the connection. The store's rule is to
    // commit: statements that succeeded stay, also when others failed.
    // Rollback is for the few writes that must not half-happen. A transaction
    // takes the file's write lock as it begins, so no other connection's
    // commit comes between its reads and its writes; one that only reads
    // begins as a ReadTransaction and leaves the lock to writers.
    bool Transaction();
    bool ReadTransaction();
    bool Commit();
    bool Rollback();
    // True between a successful Transaction and its Commit or Rollback.
    bool InTransaction() const { return inTransaction; }

    // A forward-only query on this connection. Create and drop it under Mutex().
    QSqlQuery NewQuery() const;
    // The reads that run most often (the list pages) skip Qt's conversion of
    // every column: they step statements of their own on the connection's
    // SQLite handle. The statement is prepared on first use and kept until
    // the store ends; null (and a line on standard output) when the store is
    // not open or the statement does not prepare. Bind, step and reset it
    // under Mutex(); it must be reset before the lock is let go, so that it
    // holds no read open on the file.
    sqlite3_stmt *KeptStatement(const QString &sql);
    // Reports a failure of a statement of the handle like ExeSql's.
    void ReportHandleFailure() const;
    // The version of the file's content: it changes whenever this or any
    // other connection has changed it, as seen when this connection last took
    // its read lock. False when the store is not open.
    bool DataVersion(unsigned int &version) const;
    // Rows this connection has changed since it opened.
    qint64 TotalChanges() const;
    QRecursiveMutex *Mutex() const { return &mutex; }

private:
    struct ReaderOf
    {
        QString path;
    };
    explicit LocalStore(const ReaderOf &of);
    static void ReportFailure(const QSqlQuery &query);
    // Opens and checks the file; on failure the connection is closed again
    // and reason says why, in the user's words.
    bool OpenFile(QString &reason, QString &detail);
    // Gives the connection back its sync setting when the fresh start ended.
    void RestoreSyncs();
    // The event loop's first turn after a fresh start: its end goes to the
    // writer's thread, or runs here without one.
    void AskToEndFreshStart();
    // Turns the write-ahead log on where the file allows it, and starts its
    // checkpoints.
    // fresh: the file was made by this open.
    void UseWriteAheadLog(bool fresh);
    // SQLite's call after every commit on the connection, with the log's size.
    static int OnCommitToLog(void *store, sqlite3 *handle, const char *database, int pages);
    // Ends the checkpoints (before the connection closes: the store's own
    // connection is the last, which takes the log back into the file).
    void StopCheckpoints();
    sqlite3 *Handle() const;
    // Runs a kept statement without values or rows; false when there is no
    // handle to run it on, ok whether it ran to its end.
    bool RunKept(const QString &sql, bool &ok);
    void DropKeptStatements();

    QSqlDatabase database;
    bool reader = false;
    bool isOpen = false;
    QString filePath;
    bool inTransaction = false;
    std::atomic<bool> freshUnsynced{false};  // made here; writes go without syncs for now
    bool freshEnding = false;       // EndFreshStart waits for the transaction's end
    bool writeAheadLogged = false;
    std::unique_ptr<StoreCheckpointer> checkpointer;
    QString syncSetting;            // the connection's own "PRAGMA synchronous"
    mutable QRecursiveMutex mutex;
    QHash<QString, sqlite3_stmt *> keptStatements;  // guarded by mutex
    WriterPost writer;              // set once on the store's thread, before its first turn
};
