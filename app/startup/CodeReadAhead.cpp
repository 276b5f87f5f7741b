#include "app/startup/CodeReadAhead.h"

#include "app/FileLogger.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>
#include <utility>

namespace {

// A piece read at once: large enough for the disk to read it in one go,
// small enough that the GUI thread's own reads get in between.
constexpr unsigned long long kPieceBytes = 1ULL << 20;
// Looks at the maps: the first finds the executable and the libraries it
// was linked with, the next what the start-up mapped meanwhile.
constexpr int kMostPasses = 3;
// A file mapped after the first look (a plug-in, the OpenGL driver and its
// libraries) is read only while what it maps stays under this: larger ones
// are a driver's compiler and the like, whose code ran as it was mapped and
// most of which is never used.
constexpr unsigned long long kLaterFileMostBytes = 16ULL << 20;

unsigned long long PageBytes()
{
    static const unsigned long long page = [] {
        const long size = ::sysconf(_SC_PAGESIZE);
        return size > 0 ? static_cast<unsigned long long>(size) : 4096ULL;
    }();
    return page;
}

// The whole of a file of /proc (its size is not known ahead); empty on failure.
std::string ReadProcFile(const char *path)
{
    std::string text;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

// The path of this process's executable as the maps give it.
std::string OwnExecutable()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// Reads the file's bytes [offset, offset + length) into buffer, all of them
// unless the file ends or the disk fails; the bytes read.
unsigned long long ReadFully(int fd, char *buffer, unsigned long long length, unsigned long long offset)
{
    unsigned long long done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, buffer + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<unsigned long long>(n);
    }
    return done;
}

} // namespace

// What the worker and the object share: the worker holds it as long as it
// runs, so the descriptor stays its own until both are done with it.
struct CodeReadAhead::Shared
{
    std::atomic<bool> stop{false};
    int wake = -1;  // an eventfd: written once, at the worker's end
    Reader reader;
    std::atomic<int> passes{0};
    std::atomic<int> ranges{0};
    std::atomic<int> files{0};
    std::atomic<unsigned long long> bytes{0};
    std::atomic<long long> ms{-1};

    ~Shared()
    {
        if (wake >= 0)
            ::close(wake);
    }
};

std::vector<CodeReadAhead::MappedRange> CodeReadAhead::RangesToRead(const std::string &mapsText,
                                                                    const std::string &mainExecutable)
{
    std::vector<MappedRange> code, data, written;
    std::istringstream lines(mapsText);
    std::string line;
    while (std::getline(lines, line)) {
        // start-end perms offset dev inode path
        unsigned long long start = 0, end = 0, offset = 0, inode = 0;
        char perms[8] = {};
        char device[32] = {};
        int pathAt = -1;
        if (std::sscanf(line.c_str(), "%llx-%llx %7s %llx %31s %llu %n", &start, &end, perms, &offset, device, &inode,
                        &pathAt)
                < 6
            || pathAt < 0 || end <= start)
            continue;
        const std::string path = line.substr(static_cast<size_t>(pathAt));
        // Readable; a private one may be written (a library's data: the
        // pages not written yet are the file's), a shared one written is the
        // program's own data (the store's index), no code.
        if (perms[0] != 'r' || (perms[1] == 'w' && perms[3] != 'p'))
            continue;
        // A file's path; a deleted file (or a memory file) is no file to
        // read, the kernel's own ([vdso], [vvar]) and anonymous ones neither.
        if (inode == 0 || path.empty() || path[0] != '/' || path.size() < 2
            || path.find(" (deleted)") != std::string::npos)
            continue;
        MappedRange range;
        range.path = path;
        range.start = start;
        range.end = end;
        range.offset = offset;
        range.inode = inode;
        range.executable = perms[2] == 'x';
        (range.executable ? code : perms[1] == 'w' ? written : data).push_back(std::move(range));
    }
    // The program's own executable first, the listing's order kept otherwise.
    const auto ownFirst = [&mainExecutable](std::vector<MappedRange> &list) {
        std::stable_partition(list.begin(), list.end(),
                              [&mainExecutable](const MappedRange &range) { return range.path == mainExecutable; });
    };
    ownFirst(code);
    ownFirst(data);
    ownFirst(written);
    code.insert(code.end(), std::make_move_iterator(data.begin()), std::make_move_iterator(data.end()));
    code.insert(code.end(), std::make_move_iterator(written.begin()), std::make_move_iterator(written.end()));
    return code;
}

unsigned long long CodeReadAhead::ReadRange(const MappedRange &range, const Stopped &stopped)
{
    const int fd = ::open(range.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return 0;
    struct stat file = {};
    // A regular file, and the one mapped (a file put at its path since, an
    // update's, is not this process's).
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) || static_cast<unsigned long long>(file.st_ino) != range.inode) {
        ::close(fd);
        return 0;
    }
    const unsigned long long page = PageBytes();
    const unsigned long long fileSize = static_cast<unsigned long long>(file.st_size);
    static thread_local std::vector<char> buffer(kPieceBytes);
    std::vector<unsigned char> resident(kPieceBytes / page + 1);
    unsigned long long read = 0;
    for (unsigned long long at = range.start; at < range.end && !stopped(); at += kPieceBytes) {
        const unsigned long long fileAt = range.offset + (at - range.start);
        if (fileAt >= fileSize)
            break;
        const unsigned long long length = std::min({kPieceBytes, range.end - at, fileSize - fileAt});
        const unsigned long long pages = (length + page - 1) / page;
        // What is in memory already is not read again (the mapping may be
        // gone by now: then the whole piece is read).
        if (::mincore(reinterpret_cast<void *>(at), length, resident.data()) != 0)
            std::fill(resident.begin(), resident.begin() + static_cast<long>(pages), 0);
        for (unsigned long long first = 0; first < pages;) {
            if (resident[first] & 1) {
                ++first;
                continue;
            }
            unsigned long long last = first;
            while (last < pages && !(resident[last] & 1))
                ++last;
            const unsigned long long from = first * page;
            const unsigned long long bytes = std::min(last * page, length) - from;
            read += ReadFully(fd, buffer.data(), bytes, fileAt + from);
            first = last;
        }
    }
    ::close(fd);
    return read;
}

CodeReadAhead::Summary CodeReadAhead::ReadMappedFiles(const Reader &reader, const Stopped &stopped)
{
    Summary summary;
    const std::string executable = OwnExecutable();
    std::set<std::tuple<unsigned long long, unsigned long long, unsigned long long>> done;
    std::set<unsigned long long> files;
    for (int pass = 0; pass < kMostPasses && !stopped(); ++pass) {
        bool found = false;
        const std::vector<MappedRange> ranges = RangesToRead(ReadProcFile("/proc/self/maps"), executable);
        // What each file maps, for the files new in a later look.
        std::map<unsigned long long, unsigned long long> mappedBytes;
        for (const MappedRange &range : ranges)
            mappedBytes[range.inode] += range.end - range.start;
        for (const MappedRange &range : ranges) {
            if (stopped())
                break;
            if (!done.insert(std::make_tuple(range.inode, range.offset, range.start)).second)
                continue;
            if (pass > 0 && !files.count(range.inode) && mappedBytes[range.inode] > kLaterFileMostBytes)
                continue;
            found = true;
            ++summary.ranges;
            files.insert(range.inode);
            summary.bytes += reader(range, stopped);
        }
        if (!found)
            break;
        ++summary.passes;
    }
    summary.files = static_cast<int>(files.size());
    return summary;
}

CodeReadAhead::CodeReadAhead(Reader reader) : m_shared(std::make_shared<Shared>())
{
    m_shared->reader = reader ? std::move(reader) : Reader(&CodeReadAhead::ReadRange);
    m_shared->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_shared->wake < 0)
        return;
    try {
        std::thread([shared = m_shared] {
            pthread_setname_np(pthread_self(), "VOQ read-ahead");
            const auto begun = std::chrono::steady_clock::now();
            try {
                const Summary summary =
                    ReadMappedFiles(shared->reader, [&shared] { return shared->stop.load(std::memory_order_relaxed); });
                shared->passes = summary.passes;
                shared->ranges = summary.ranges;
                shared->files = summary.files;
                shared->bytes = summary.bytes;
            } catch (...) {
            }
            shared->ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun)
                             .count();
            // An abandoned read-ahead tells nobody: the program is ending.
            if (shared->stop.load())
                return;
            const uint64_t one = 1;
            while (::write(shared->wake, &one, sizeof one) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
        // No thread: nobody waits for a read-ahead that never runs.
        ::close(m_shared->wake);
        m_shared->wake = -1;
    }
}

CodeReadAhead::~CodeReadAhead()
{
    Abandon();
    delete m_notifier;
}

void CodeReadAhead::Abandon()
{
    m_shared->stop = true;
}

CodeReadAhead::Summary CodeReadAhead::Done() const
{
    Summary summary;
    summary.passes = m_shared->passes;
    summary.ranges = m_shared->ranges;
    summary.files = m_shared->files;
    summary.bytes = m_shared->bytes;
    return summary;
}

void CodeReadAhead::WhenEnded(QObject *context, std::function<void()> then)
{
    if (m_shared->stop)
        return;
    if (m_endSeen || m_shared->wake < 0) {
        m_endSeen = true;
        then();
        return;
    }
    m_waiting.push_back({QPointer<QObject>(context), std::move(then)});
    if (m_notifier)
        return;
    // The descriptor is readable once the worker wrote it, before this too.
    m_notifier = new QSocketNotifier(m_shared->wake, QSocketNotifier::Read);
    QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] { OnWake(); });
}

void CodeReadAhead::OnWake()
{
    uint64_t count = 0;
    if (::read(m_shared->wake, &count, sizeof count) != static_cast<ssize_t>(sizeof count))
        return;
    m_notifier->setEnabled(false);
    m_endSeen = true;
    LogInfo(QStringLiteral("CodeReadAhead: %1 ranges of %2 mapped files looked at in %3 passes, %4 KiB read from the "
                           "disk, in %5 ms")
                .arg(m_shared->ranges.load())
                .arg(m_shared->files.load())
                .arg(m_shared->passes.load())
                .arg(m_shared->bytes.load() / 1024)
                .arg(m_shared->ms.load()));
    std::vector<Waiting> waiting;
    waiting.swap(m_waiting);
    for (Waiting &w : waiting) {
        if (m_shared->stop)
            return;
        if (w.context)
            w.then();
    }
}

namespace {

CodeReadAhead *g_program = nullptr;

} // namespace

void CodeReadAhead::StartForProgram(Reader reader)
{
    if (!g_program)
        g_program = new CodeReadAhead(std::move(reader));
}

CodeReadAhead *CodeReadAhead::ForProgram()
{
    return g_program;
}

void CodeReadAhead::WhenProgramsEnded(QObject *context, std::function<void()> then)
{
    if (g_program)
        g_program->WhenEnded(context, std::move(then));
    else
        then();
}

void CodeReadAhead::AbandonAtTheEnd()
{
    if (!g_program || !QCoreApplication::instance())
        return;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { g_program->Abandon(); });
    qAddPostRoutine([] { g_program->Abandon(); });
}
