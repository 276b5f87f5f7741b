#pragma once

#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;
class QSocketNotifier;

// The program's code read in from the disk before the GUI thread needs it.
// A program's code is read from its files as it runs, a page fault at a time:
// when other programs' files have pushed it out of memory (a copy of large
// files, a first start after a boot), the GUI thread stops at each piece of
// code it meets for the first time until the disk has read it (the login
// window, the main window's pages made in slices behind it). At start a
// worker of its own reads, in large pieces, what the process has mapped of
// the program's executable and of its libraries (Qt's and the others the
// windows use), the code first; then what was mapped meanwhile (the
// platform's plug-in and its libraries; not a file mapped since whose
// mapping passes 16 MiB, an OpenGL driver's compiler, whose code ran as it
// was mapped and most of which is never used). It reads only files the
// process has mapped, only the ranges mapped, and skips what is in memory
// already, so a warm start ends it at once. The pages stay in the page
// cache, where the GUI thread's faults find them; nothing more is mapped.
//
// The worker never holds up the GUI thread: it takes no lock of the program
// and uses nothing of Qt, and its end reaches the GUI thread through a
// descriptor of its own (WhenEnded). Nothing waits for it at the program's
// end: from the end's first moment (Abandon) it stops at its next piece, and
// a piece under way when the process ends is left to the kernel.
class CodeReadAhead
{
public:
    // One file-backed range of the process's memory, as /proc/self/maps
    // lists it.
    struct MappedRange
    {
        std::string path;
        unsigned long long start = 0;   // its addresses in this process
        unsigned long long end = 0;
        unsigned long long offset = 0;  // where it starts in the file
        unsigned long long inode = 0;   // the file mapped
        bool executable = false;
    };

    // The ranges a read-ahead reads, out of /proc/self/maps' text: the
    // readable mappings of files (not the anonymous ones, nor a deleted
    // file's or the kernel's own, nor a shared one the program writes), the
    // code first (the executable ranges, then the read-only data, then a
    // library's own data, whose pages not written yet are the file's), the
    // program's own executable (mainExecutable, its path as the maps give
    // it) first in each.
    static std::vector<MappedRange> RangesToRead(const std::string &mapsText, const std::string &mainExecutable);

    // Whether the read should stop now (the program's end began).
    using Stopped = std::function<bool()>;
    // Reads one range into the page cache, returning early once stopped()
    // says so; runs on the worker. Returns the bytes it read from the disk.
    using Reader = std::function<unsigned long long(const MappedRange &range, const Stopped &stopped)>;

    // The program's reader: the pages of the range that are not in memory
    // (mincore) are read from the very file mapped (a descriptor of its
    // path, a regular file whose inode is the mapping's: a file put in its
    // place since is left alone) in pieces of at most 1 MiB, into a buffer
    // of the worker's own.
    static unsigned long long ReadRange(const MappedRange &range, const Stopped &stopped);

    // What one read-ahead did.
    struct Summary
    {
        int passes = 0;  // looks at the maps that found ranges to read
        int ranges = 0;
        int files = 0;
        unsigned long long bytes = 0;  // read from the disk
    };
    // The read-ahead itself, on the calling thread: the maps read, each
    // range not read before handed to `reader`; then the maps again, for
    // what was mapped meanwhile (a file new since that maps more than 16 MiB
    // left out), at most three times.
    static Summary ReadMappedFiles(const Reader &reader, const Stopped &stopped);

    // Starts the worker with `reader` (ReadRange when empty). Any thread; the
    // worker starts before this returns or not at all (no thread, no
    // descriptor to tell its end: WhenEnded then runs at once).
    explicit CodeReadAhead(Reader reader = Reader());
    // Abandons the worker (never waits for it). GUI thread.
    ~CodeReadAhead();
    CodeReadAhead(const CodeReadAhead &) = delete;
    CodeReadAhead &operator=(const CodeReadAhead &) = delete;

    // Runs `then` on the GUI thread once the read-ahead has ended: at once
    // when its end was seen already (or it could not start), else from the
    // event loop when the worker tells its end, unless `context` is gone by
    // then. After Abandon, `then` never runs (the program is ending). GUI
    // thread, with the application object made.
    void WhenEnded(QObject *context, std::function<void()> then);
    // Whether the GUI thread has seen the worker's end.
    bool EndSeen() const { return m_endSeen; }
    // What it did, once its end was seen.
    Summary Done() const;
    // The worker stops at its next piece; nothing waits for it. Any thread.
    void Abandon();

    // The program's own, started once in a process (later calls do
    // nothing), on the GUI thread as early as can be: before the application
    // object too (the worker uses nothing of Qt). Never deleted.
    static void StartForProgram(Reader reader = Reader());
    static CodeReadAhead *ForProgram();
    // WhenEnded of the program's own; at once when none was started.
    static void WhenProgramsEnded(QObject *context, std::function<void()> then);
    // The program's read-ahead is abandoned at the application's quit and
    // at the application object's end. Call once the application object is
    // made.
    static void AbandonAtTheEnd();

private:
    struct Shared;
    struct Waiting
    {
        QPointer<QObject> context;
        std::function<void()> then;
    };

    void OnWake();

    std::shared_ptr<Shared> m_shared;
    QSocketNotifier *m_notifier = nullptr;
    std::vector<Waiting> m_waiting;
    bool m_endSeen = false;
};
