// The read-ahead of the program's code: what it reads (the ranges the process
// maps of files, and nothing else: a file of the same folder that is not
// mapped, the part of a file that is not mapped, a file put at a mapped
// file's path), that the GUI thread's event loop turns while its worker is
// held and hears of its end on its own thread, that the program's end does
// not wait for it, and, in the program itself, that the main window's slices
// wait for it while the login window shows and that an end during a held
// read-ahead keeps the end's bound.
#include "app/helpers/ThisStringCommon.h"
#include "app/startup/CodeReadAhead.h"
#include "platform-sim/UpdateRoutes.h"
#include "support/SimServer.h"
#include "support/WaitUntil.h"
#include "tests/app/startup/StartupTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

using namespace startuptest;

namespace {

constexpr qint64 kMiB = 1 << 20;

// ----- /proc/self/maps as the read-ahead reads it -----

TEST(CodeReadAhead, TheRangesItReadsAreTheMappedFilesCodeFirst)
{
    const std::string maps =
        "55d0a0000000-55d0a0100000 r--p 00000000 fd:01 1001                     /opt/voq/VOQVR\n"
        "55d0a0100000-55d0a0800000 r-xp 00100000 fd:01 1001                     /opt/voq/VOQVR\n"
        "55d0a0800000-55d0a0900000 r--p 00800000 fd:01 1001                     /opt/voq/VOQVR\n"
        "55d0a0900000-55d0a0910000 rw-p 00900000 fd:01 1001                     /opt/voq/VOQVR\n"
        "55d0a1000000-55d0a2000000 rw-p 00000000 00:00 0                        [heap]\n"
        "7f0000000000-7f0000100000 r--p 00000000 fd:01 2002                     /usr/lib/libQt5Widgets.so.5\n"
        "7f0000100000-7f0000600000 r-xp 00100000 fd:01 2002                     /usr/lib/libQt5Widgets.so.5\n"
        "7f0000600000-7f0000601000 ---p 00600000 fd:01 2002                     /usr/lib/libQt5Widgets.so.5\n"
        "7f0000601000-7f0000602000 rw-p 00601000 fd:01 2002                     /usr/lib/libQt5Widgets.so.5\n"
        "7f0000700000-7f0000710000 r--s 00000000 fd:01 3003                     /var/cache/fontconfig/a.cache-8\n"
        "7f0000800000-7f0000810000 r-xp 00000000 fd:01 4004                     /tmp/gone.so (deleted)\n"
        "7f0000900000-7f0000910000 rw-s 00000000 00:01 5005                     /memfd:pool (deleted)\n"
        "7f0000980000-7f0000988000 rw-s 00000000 fd:01 5006                     /home/u/VOQVR_Data/u-shm\n"
        "7f0000a00000-7f0000a10000 r--p 00000000 00:00 0 \n"
        "7f0000b00000-7f0000b10000 r-xp 00000000 fd:01 6006                     /usr/lib/with space/lib a.so\n"
        "7f0000c00000-7f0000c10000 r--p 00000000 00:05 7007                     /dev/dri/card0\n"
        "7ffd00000000-7ffd00002000 r-xp 00000000 00:00 0                        [vdso]\n"
        "ffffffffff600000-ffffffffff601000 --xp 00000000 00:00 0                [vsyscall]\n";
    const struct
    {
        const char *path;
        unsigned long long start;
        unsigned long long offset;
        unsigned long long inode;
        bool executable;
    } expected[] = {
        // The code, the program's own first.
        {"/opt/voq/VOQVR", 0x55d0a0100000ULL, 0x100000, 1001, true},
        {"/usr/lib/libQt5Widgets.so.5", 0x7f0000100000ULL, 0x100000, 2002, true},
        {"/usr/lib/with space/lib a.so", 0x7f0000b00000ULL, 0, 6006, true},
        // Then the read-only data, the program's own first.
        {"/opt/voq/VOQVR", 0x55d0a0000000ULL, 0, 1001, false},
        {"/opt/voq/VOQVR", 0x55d0a0800000ULL, 0x800000, 1001, false},
        {"/usr/lib/libQt5Widgets.so.5", 0x7f0000000000ULL, 0, 2002, false},
        {"/var/cache/fontconfig/a.cache-8", 0x7f0000700000ULL, 0, 3003, false},
        // A device's mapping is listed; the reader leaves what is not a
        // regular file (ReadRange).
        {"/dev/dri/card0", 0x7f0000c00000ULL, 0, 7007, false},
        // Last the libraries' own data (its pages not written yet are the
        // file's), the program's own first; never a shared mapping the
        // program writes (a memory file, the store's index).
        {"/opt/voq/VOQVR", 0x55d0a0900000ULL, 0x900000, 1001, false},
        {"/usr/lib/libQt5Widgets.so.5", 0x7f0000601000ULL, 0x601000, 2002, false},
    };
    const std::vector<CodeReadAhead::MappedRange> ranges = CodeReadAhead::RangesToRead(maps, "/opt/voq/VOQVR");
    ASSERT_EQ(ranges.size(), std::size(expected));
    for (size_t i = 0; i < ranges.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ranges[i].path, expected[i].path);
        EXPECT_EQ(ranges[i].start, expected[i].start);
        EXPECT_EQ(ranges[i].offset, expected[i].offset);
        EXPECT_EQ(ranges[i].inode, expected[i].inode);
        EXPECT_EQ(ranges[i].executable, expected[i].executable);
    }
}

// ----- what it reads from the disk -----

// Files on a disk, their pages out of memory: the page cache is told to let
// them go once they are written back.
class DiskFiles
{
public:
    DiskFiles()
        // Beside the test program: a folder of the build, on a disk (a
        // temporary folder may be in memory, where pages never go out).
        : m_folder(QCoreApplication::applicationDirPath() + QStringLiteral("/read-ahead-XXXXXX"))
    {
    }

    bool Valid() const { return m_folder.isValid(); }

    // A file of `size` bytes of its own, out of memory; its path.
    QString Make(const QString &name, qint64 size)
    {
        const QString path = m_folder.filePath(name);
        QByteArray bytes(int(size), Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); i += 4)
            *reinterpret_cast<quint32 *>(bytes.data() + i) = QRandomGenerator::global()->generate();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        file.close();
        Evict(path);
        return path;
    }

    // Its pages let go (written back first).
    static void Evict(const QString &path)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        ::fsync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }

    // The pages of [offset, offset + length) of the file that are in memory
    // (a look through a mapping of its own, never touched); -1 when unknown.
    static int ResidentPages(const QString &path, qint64 offset, qint64 length)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        void *map = ::mmap(nullptr, size_t(length), PROT_READ, MAP_SHARED, fd, offset);
        ::close(fd);
        if (map == MAP_FAILED)
            return -1;
        const long page = ::sysconf(_SC_PAGESIZE);
        std::vector<unsigned char> vec(size_t((length + page - 1) / page));
        const int rc = ::mincore(map, size_t(length), vec.data());
        ::munmap(map, size_t(length));
        if (rc != 0)
            return -1;
        int resident = 0;
        for (unsigned char v : vec)
            resident += v & 1;
        return resident;
    }

    static int Pages(qint64 length) { return int(length / ::sysconf(_SC_PAGESIZE)); }

private:
    QTemporaryDir m_folder;
};

// A read-only mapping of a part of a file, never touched; unmapped at its end.
struct Mapping
{
    Mapping(const QString &path, qint64 offset, qint64 length) : length(size_t(length))
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            address = ::mmap(nullptr, this->length, PROT_READ, MAP_PRIVATE, fd, offset);
            ::close(fd);
        }
    }
    ~Mapping()
    {
        if (address != MAP_FAILED)
            ::munmap(address, length);
    }
    bool Valid() const { return address != MAP_FAILED; }
    unsigned long long Start() const { return reinterpret_cast<unsigned long long>(address); }

    void *address = MAP_FAILED;
    size_t length = 0;
};

unsigned long long InodeOf(const QString &path)
{
    struct stat s = {};
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 ? static_cast<unsigned long long>(s.st_ino) : 0;
}

TEST(CodeReadAhead, ItReadsTheMappedRangesOfTheMappedFilesAndNothingElse)
{
    DiskFiles files;
    ASSERT_TRUE(files.Valid());
    const qint64 size = 4 * kMiB;
    const QString whole = files.Make(QStringLiteral("whole.so"), size);
    const QString half = files.Make(QStringLiteral("half.so"), size);
    const QString unmapped = files.Make(QStringLiteral("unmapped.so"), size);
    ASSERT_FALSE(whole.isEmpty() || half.isEmpty() || unmapped.isEmpty());
    if (DiskFiles::ResidentPages(whole, 0, size) != 0 || DiskFiles::ResidentPages(unmapped, 0, size) != 0)
        GTEST_SKIP() << "the files beside the test program stay in memory (a folder in memory?)";

    // The whole of one file mapped, the second half of another.
    const Mapping wholeMap(whole, 0, size);
    const Mapping halfMap(half, size / 2, size / 2);
    ASSERT_TRUE(wholeMap.Valid() && halfMap.Valid());

    std::vector<CodeReadAhead::MappedRange> given;
    const CodeReadAhead::Summary summary = CodeReadAhead::ReadMappedFiles(
        [&given](const CodeReadAhead::MappedRange &range, const CodeReadAhead::Stopped &stopped) {
            given.push_back(range);
            return CodeReadAhead::ReadRange(range, stopped);
        },
        [] { return false; });

    EXPECT_EQ(DiskFiles::ResidentPages(whole, 0, size), DiskFiles::Pages(size));
    EXPECT_EQ(DiskFiles::ResidentPages(half, size / 2, size / 2), DiskFiles::Pages(size / 2));
    EXPECT_EQ(DiskFiles::ResidentPages(half, 0, size / 2), 0) << "the part of the file not mapped was read";
    EXPECT_EQ(DiskFiles::ResidentPages(unmapped, 0, size), 0) << "a file not mapped was read";
    // What the disk read beyond the pieces asked for (its own read-ahead)
    // is not asked for again.
    EXPECT_GT(summary.bytes, 0ULL);

    // Every range it was given is one of the process's mappings of a file, as
    // the maps list it now.
    const std::string maps = ReadFile(QStringLiteral("/proc/self/maps")).toStdString();
    std::set<std::string> mapped;
    for (const CodeReadAhead::MappedRange &range : CodeReadAhead::RangesToRead(maps, std::string()))
        mapped.insert(range.path + "@" + std::to_string(range.start) + "@" + std::to_string(range.offset));
    std::set<std::string> files_;
    for (const CodeReadAhead::MappedRange &range : given) {
        EXPECT_TRUE(mapped.count(range.path + "@" + std::to_string(range.start) + "@" + std::to_string(range.offset)))
            << range.path;
        files_.insert(range.path);
    }
    EXPECT_TRUE(files_.count(whole.toStdString()));
    EXPECT_TRUE(files_.count(half.toStdString()));
    EXPECT_FALSE(files_.count(unmapped.toStdString()));
    // The test program's own code is among what it read.
    EXPECT_TRUE(files_.count(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().toStdString()));
}

// What start-up maps meanwhile (the platform's plug-in) is read at the next
// look at the maps; a large file mapped meanwhile (an OpenGL driver's
// compiler, whose code ran as it was mapped) is left.
TEST(CodeReadAhead, WhatIsMappedMeanwhileIsReadButALargeFile)
{
    DiskFiles files;
    ASSERT_TRUE(files.Valid());
    const qint64 small = 2 * kMiB;
    const qint64 large = 17 * kMiB;
    const QString plugin = files.Make(QStringLiteral("plugin.so"), small);
    const QString compiler = files.Make(QStringLiteral("compiler.so"), large);
    ASSERT_FALSE(plugin.isEmpty() || compiler.isEmpty());
    if (DiskFiles::ResidentPages(plugin, 0, small) != 0 || DiskFiles::ResidentPages(compiler, 0, large) != 0)
        GTEST_SKIP() << "the files beside the test program stay in memory (a folder in memory?)";
    std::vector<std::unique_ptr<Mapping>> mappedMeanwhile;
    const CodeReadAhead::Summary summary = CodeReadAhead::ReadMappedFiles(
        [&](const CodeReadAhead::MappedRange &range, const CodeReadAhead::Stopped &stopped) {
            // Mapped while the first look's ranges are read.
            if (mappedMeanwhile.empty()) {
                mappedMeanwhile.push_back(std::make_unique<Mapping>(plugin, 0, small));
                mappedMeanwhile.push_back(std::make_unique<Mapping>(compiler, 0, large));
            }
            return CodeReadAhead::ReadRange(range, stopped);
        },
        [] { return false; });
    ASSERT_EQ(mappedMeanwhile.size(), 2u);
    ASSERT_TRUE(mappedMeanwhile[0]->Valid() && mappedMeanwhile[1]->Valid());
    EXPECT_GE(summary.passes, 2);
    EXPECT_EQ(DiskFiles::ResidentPages(plugin, 0, small), DiskFiles::Pages(small));
    EXPECT_EQ(DiskFiles::ResidentPages(compiler, 0, large), 0);
}

// Between the look at the maps and the read, a file may be put at a mapped
// file's path (an update): the read-ahead reads the file mapped, or nothing.
TEST(CodeReadAhead, AFilePutAtAMappedFilesPathIsLeftAlone)
{
    DiskFiles files;
    ASSERT_TRUE(files.Valid());
    const qint64 size = 2 * kMiB;
    const QString mappedFile = files.Make(QStringLiteral("lib.so"), size);
    const QString other = files.Make(QStringLiteral("lib.so.new"), size);
    ASSERT_FALSE(mappedFile.isEmpty() || other.isEmpty());
    if (DiskFiles::ResidentPages(other, 0, size) != 0)
        GTEST_SKIP() << "the files beside the test program stay in memory (a folder in memory?)";
    const Mapping map(mappedFile, 0, size);
    ASSERT_TRUE(map.Valid());
    CodeReadAhead::MappedRange range;
    range.start = map.Start();
    range.end = map.Start() + static_cast<unsigned long long>(size);
    range.inode = InodeOf(mappedFile);
    range.executable = true;

    // The path now names another file than the one mapped.
    range.path = other.toStdString();
    EXPECT_EQ(CodeReadAhead::ReadRange(range, [] { return false; }), 0ULL);
    EXPECT_EQ(DiskFiles::ResidentPages(other, 0, size), 0);

    // The one mapped is read, and once in memory not read again.
    range.path = mappedFile.toStdString();
    const unsigned long long read = CodeReadAhead::ReadRange(range, [] { return false; });
    EXPECT_GT(read, 0ULL);
    EXPECT_LE(read, static_cast<unsigned long long>(size));
    EXPECT_EQ(DiskFiles::ResidentPages(mappedFile, 0, size), DiskFiles::Pages(size));
    EXPECT_EQ(CodeReadAhead::ReadRange(range, [] { return false; }), 0ULL);
}

// ----- the GUI thread and the worker -----

// A reader held at its first range until the test lets it go (or, should
// the GUI thread be the one held, a long while: the test then fails on what
// it sees instead of hanging). The worker owns it with the test: it may run
// on after a test that failed.
struct HeldReader
{
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
    bool sawStop = false;
    bool gaveUp = false;
    int ranges = 0;
    // With untilStopped, the first range is held until the read-ahead is
    // stopped instead.
    bool untilStopped = false;

    static CodeReadAhead::Reader Of(const std::shared_ptr<HeldReader> &held)
    {
        return [held](const CodeReadAhead::MappedRange &, const CodeReadAhead::Stopped &stopped) {
            std::unique_lock<std::mutex> lock(held->mutex);
            if (++held->ranges > 1)
                return 0ULL;
            held->entered = true;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!(held->untilStopped ? stopped() : held->released)) {
                if (std::chrono::steady_clock::now() >= until) {
                    held->gaveUp = true;
                    break;
                }
                held->changed.wait_for(lock, std::chrono::milliseconds(10));
            }
            held->sawStop = stopped();
            return 0ULL;
        };
    }
    bool Entered()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return entered;
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
};

TEST(CodeReadAhead, TheGuiThreadTurnsWhileItIsHeldAndHearsItsEndOnItsOwnThread)
{
    const auto reader = std::make_shared<HeldReader>();
    CodeReadAhead readAhead(HeldReader::Of(reader));
    QObject context;
    bool ran = false;
    QThread *ranOn = nullptr;
    readAhead.WhenEnded(&context, [&] {
        ran = true;
        ranOn = QThread::currentThread();
    });
    // The event loop's turns go on while the worker is held.
    int turns = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&turns] { ++turns; });
    ticks.start(1);
    ASSERT_TRUE(WaitUntil([&] { return reader->Entered() && turns >= 20; }, 60000));
    EXPECT_FALSE(ran) << "its end was told while it was held";
    EXPECT_FALSE(readAhead.EndSeen());

    reader->Release();
    ASSERT_TRUE(WaitUntil([&] { return ran; }, 60000));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
    EXPECT_TRUE(readAhead.EndSeen());
    EXPECT_FALSE(reader->gaveUp) << "the reader was not let go by the test";
    EXPECT_GT(readAhead.Done().ranges, 1);

    // Asked once the end was seen: at once.
    bool again = false;
    readAhead.WhenEnded(&context, [&again] { again = true; });
    EXPECT_TRUE(again);
}

// A context gone before the end: what it asked for does not run.
TEST(CodeReadAhead, WhatAContextGoneAskedForDoesNotRun)
{
    const auto reader = std::make_shared<HeldReader>();
    CodeReadAhead readAhead(HeldReader::Of(reader));
    bool goneRan = false;
    bool kept = false;
    QObject keptContext;
    {
        QObject gone;
        readAhead.WhenEnded(&gone, [&goneRan] { goneRan = true; });
        readAhead.WhenEnded(&keptContext, [&kept] { kept = true; });
    }
    ASSERT_TRUE(WaitUntil([&] { return reader->Entered(); }, 60000));
    reader->Release();
    ASSERT_TRUE(WaitUntil([&] { return kept; }, 60000));
    EXPECT_FALSE(goneRan);
}

// The program's end: the worker stops at its next piece, and what waited for
// its end does not run (the program is ending). Nothing waits for it: the
// object goes while the worker is still held.
TEST(CodeReadAhead, AnAbandonedReadAheadStopsAndTellsNobody)
{
    auto reader = std::make_shared<HeldReader>();
    reader->untilStopped = true;
    bool ran = false;
    QObject context;
    {
        CodeReadAhead readAhead(HeldReader::Of(reader));
        readAhead.WhenEnded(&context, [&ran] { ran = true; });
        ASSERT_TRUE(WaitUntil([&] { return reader->Entered(); }, 60000));
        readAhead.Abandon();
        // Its end is not waited for here.
    }
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::lock_guard<std::mutex> lock(reader->mutex);
            return reader->sawStop || reader->gaveUp;
        },
        60000));
    EXPECT_TRUE(reader->sawStop);
    {
        std::lock_guard<std::mutex> lock(reader->mutex);
        EXPECT_EQ(reader->ranges, 1) << "the worker went on after it was stopped";
    }
    // A later read-ahead's end is heard; the abandoned one's never was.
    CodeReadAhead later([](const CodeReadAhead::MappedRange &, const CodeReadAhead::Stopped &) { return 0ULL; });
    bool laterRan = false;
    later.WhenEnded(&context, [&laterRan] { laterRan = true; });
    ASSERT_TRUE(WaitUntil([&] { return laterRan; }, 60000));
    EXPECT_FALSE(ran);
}

// ----- in the program -----

QString ProgramLogOf(const ProgramRun &run)
{
    return GbkToQString(ReadFile(run.Data() + "LOG_TEXT/test_log.pk").toStdString());
}

// The program with its read-ahead held at its first range (the tests'
// build's switch): the login window shows and its event loop turns (the
// program listens for second copies, which it does after its first paint),
// while the main window's slices wait for the read-ahead (they would have
// started at that first paint); once it ends they start.
TEST(CodeReadAhead, TheMainWindowsSlicesWaitForItWhileTheLoginWindowShows)
{
    SimServer server;
    ASSERT_TRUE(server.isRunning());
    sim::publishUpdate(server.sim(), 1, 1, 7, 6, 0, 0, "same");
    ProgramRun run;
    ASSERT_TRUE(run.Prepare(server.origin()));
    const QString held = run.home + "/read-ahead-held";
    run.extraEnvironment.insert("VOQVR_TEST_HOLD_READ_AHEAD", held);
    QProcess program;
    run.Start(program);
    ASSERT_TRUE(program.waitForStarted());
    const bool listening = run.WaitUntilListening(program);
    if (!listening) {
        program.kill();
        program.waitForFinished();
    }
    ASSERT_TRUE(listening) << ProgramLogOf(run).toStdString();
    EXPECT_TRUE(QFileInfo::exists(held));
    EXPECT_FALSE(ProgramLogOf(run).contains("MainWindow::BuildContentInSlices"))
        << "the slices started while the read-ahead was held";

    ASSERT_TRUE(WriteFile(held + ".release", "go"));
    const bool sliced = WaitUntil([&] { return ProgramLogOf(run).contains("MainWindow::BuildContentInSlices"); }, 60000);
    ::kill(pid_t(program.processId()), SIGTERM);
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
    }
    EXPECT_TRUE(sliced) << ProgramLogOf(run).toStdString();
    const QString log = ProgramLogOf(run);
    EXPECT_LT(log.indexOf("CodeReadAhead: "), log.indexOf("MainWindow::BuildContentInSlices")) << log.toStdString();
}

// A read-ahead held for good (a read on a disk that never answers) does not
// hold the program's end: a SIGTERM ends it by itself, with status 0, well
// before the end's watchdog would have to (it says so in the log and on
// standard error half a second before its bound).
TEST(CodeReadAhead, AnEndDuringAHeldReadAheadKeepsTheEndsBound)
{
    SimServer server;
    ASSERT_TRUE(server.isRunning());
    sim::publishUpdate(server.sim(), 1, 1, 7, 6, 0, 0, "same");
    ProgramRun run;
    ASSERT_TRUE(run.Prepare(server.origin()));
    const QString held = run.home + "/read-ahead-held";
    run.extraEnvironment.insert("VOQVR_TEST_HOLD_READ_AHEAD", held);
    QProcess program;
    run.Start(program);
    ASSERT_TRUE(program.waitForStarted());
    const bool listening = run.WaitUntilListening(program) && QFileInfo::exists(held);
    if (!listening) {
        program.kill();
        program.waitForFinished();
    }
    ASSERT_TRUE(listening) << ProgramLogOf(run).toStdString();
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
    const bool ended = program.waitForFinished(60000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QString log = ProgramLogOf(run);
    EXPECT_TRUE(log.contains("ProgramEnd: SIGTERM")) << log.toStdString();
    EXPECT_FALSE(log.contains("ms into the end, still")) << "the end waited until its watchdog: " << log.toStdString();
    EXPECT_FALSE(log.contains("MainWindow::BuildContentInSlices"));
}

} // namespace
