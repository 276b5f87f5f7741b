/*
 * Turns a fatal signal into a text dump on disk and then lets the process end by that signal. The
 * constructor copies the folder, labels and time offset into static storage, then installs
 * OnFatalSignal and OnTerminate. On a crash, OnFatalSignal claims the work through g_handling,
 * runs the before-report hook, has WriteDump create the file and hands the outcome to the
 * callback. An uncaught exception passes through OnTerminate first, which leaves its text in
 * g_note before SIGABRT enters the same path. The static Format and Append helpers work only on
 * buffers their callers supply, so the handler can use them too.
 */
#include "platform/CrashHandler.h"

#include "platform/FileDescriptorWrite.h"

#include <QFile>

#include <boost/stacktrace.hpp>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <typeinfo>
#include <unistd.h>

namespace {

const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
const int kSignalCount = int(sizeof kSignals / sizeof kSignals[0]);

// Everything the signal handler reads, prepared beforehand.
char g_dumpDir[PATH_MAX];
char g_customInfo[1024];
CrashHandler::DumpCallback g_callback = nullptr;
void *g_context = nullptr;
long LocalOffset()
{
    const time_t now = ::time(nullptr);
    struct tm local = {};
    ::localtime_r(&now, &local);
    // Seconds east of UTC: two hours ahead gives 7200.
    return local.tm_gmtoff;
}

// Refreshed when a handler is built; set before main so the helpers always
// give local time.
long g_gmtOffset = LocalOffset();
// Runs parallel to kSignals: entry i is the action that kSignals[i] had before, and the destructor
// puts it back.
struct sigaction g_previous[kSignalCount];
std::terminate_handler g_previousTerminate = nullptr;
// 0 until a thread claims the crash with an exchange; g_handlerThread then tells a nested fault of
// that thread from a crash in another one.
std::atomic<int> g_handling{0};
std::atomic<long> g_handlerThread{0};
std::atomic<bool> g_active{false};
std::atomic<CrashHandler::BeforeReport> g_beforeReport{nullptr};

char g_note[16384];
// Stored after the bytes are in g_note. 0 means there is no note, and WriteDump then leaves that
// section out.
std::atomic<std::size_t> g_noteLength{0};

// Room for the handler when the crash is a stack overflow.
alignas(16) char g_altStack[256 * 1024];

bool WriteText(int fd, const char *text)
{
    return WriteAllToDescriptor(fd, text, std::strlen(text));
}

const char *SignalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    case SIGSYS: return "SIGSYS";
    default: return "signal";
    }
}

// Days since 1970-01-01 to month and day (proleptic Gregorian calendar).
void CivilFromDays(long long days, int &month, int &day)
{
    // Moves day 0 to 1 March of year 0, so the leap day ends each counted year. Day 0 of 1970
    // becomes 719468: era 4, doe 135080, yoe 369, doy 306, mp 10, hence day 1 and month 1.
    days += 719468;
    // An era is 400 years, 146097 days. Division truncates toward zero, so negative days are
    // shifted first: -1 gives era -1, not 0.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = unsigned(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0; 153 days make up each run of five months.
    const unsigned mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
}

// Writes exactly two digits and no terminating zero: 7 becomes "07".
void Two(char *out, int value)
{
    out[0] = char('0' + (value / 10) % 10);
    out[1] = char('0' + value % 10);
}

void CopyMaps(int fd)
{
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0)
        return;
    // The table is copied block by block through the stack, so its size need not be known and
    // nothing is allocated.
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(maps, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (!WriteAllToDescriptor(fd, buffer, std::size_t(n)))
            break;
    }
    ::close(maps);
}

// The result covers the header, labels, note and headings; the stack frames and the maps are
// written without a check.
bool WriteDump(const CrashInfo &info, const char *dumpId)
{
    if (g_dumpDir[0] == '\0')
        return false;
    ::mkdir(g_dumpDir, 0700);
    // The result of mkdir is not looked at: the folder may exist already, and if it is truly
    // missing the open below fails.
    char path[PATH_MAX + 80];
    std::size_t used = CrashHandler::Append(path, 0, sizeof path, g_dumpDir);
    used = CrashHandler::Append(path, used, sizeof path, "/");
    used = CrashHandler::Append(path, used, sizeof path, dumpId);
    CrashHandler::Append(path, used, sizeof path, ".dmp");
    // O_EXCL refuses a name that exists, so an earlier dump is never overwritten. Mode 0600 keeps
    // the memory details to the owner.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;

    char line[512];
    char number[32];
    char time[19];
    CrashHandler::FormatEntryTime(time);
    std::size_t n = CrashHandler::Append(line, 0, sizeof line, "VOQVR crash dump\n");
    n = CrashHandler::Append(line, n, sizeof line, "time: ");
    n = CrashHandler::Append(line, n, sizeof line, time);
    n = CrashHandler::Append(line, n, sizeof line, "\npid: ");
    CrashHandler::FormatDecimal(number, std::uint64_t(::getpid()));
    n = CrashHandler::Append(line, n, sizeof line, number);
    n = CrashHandler::Append(line, n, sizeof line, "\nsignal: ");
    CrashHandler::FormatDecimal(number, std::uint64_t(info.signalNumber));
    n = CrashHandler::Append(line, n, sizeof line, number);
    n = CrashHandler::Append(line, n, sizeof line, " ");
    n = CrashHandler::Append(line, n, sizeof line, SignalName(info.signalNumber));
    n = CrashHandler::Append(line, n, sizeof line, "\ncode: ");
    // FormatDecimal takes unsigned values, so the sign is written apart. A signal sent by raise
    // has a negative code on Linux: -6 is written as "-" and "6". Widening to long long first lets
    // even the smallest int be negated.
    if (info.code < 0) {
        n = CrashHandler::Append(line, n, sizeof line, "-");
        CrashHandler::FormatDecimal(number, std::uint64_t(-(long long)info.code));
    } else {
        CrashHandler::FormatDecimal(number, std::uint64_t(info.code));
    }
    n = CrashHandler::Append(line, n, sizeof line, number);
    n = CrashHandler::Append(line, n, sizeof line, "\naddress: 0x");
    CrashHandler::FormatHex(number, std::uint64_t(info.address), 16);
    n = CrashHandler::Append(line, n, sizeof line, number);
    n = CrashHandler::Append(line, n, sizeof line, "\n");
    // From here the first failed write makes ok false and the && skips the later texts, but the
    // file is still closed at the end.
    bool ok = WriteAllToDescriptor(fd, line, n);
    ok = ok && WriteText(fd, g_customInfo);

    const std::size_t noteLength = g_noteLength.load();
    if (noteLength > 0) {
        ok = ok && WriteText(fd, "\nnote:\n");
        ok = ok && WriteAllToDescriptor(fd, g_note, noteLength);
        ok = ok && WriteText(fd, "\n");
    }

    ok = ok && WriteText(fd, "\nstack:\n");
    void *frames[128];
    // backtrace_symbols_fd writes straight to the descriptor, where backtrace_symbols would
    // allocate its result with malloc.
    const int count = ::backtrace(frames, 128);
    if (count > 0)
        ::backtrace_symbols_fd(frames, count, fd);

    ok = ok && WriteText(fd, "\nmaps:\n");
    CopyMaps(fd);
    ::close(fd);
    return ok;
}

void OnFatalSignal(int sig, siginfo_t *si, void *)
{
    const long self = long(::syscall(SYS_gettid));
    // Only the first thread to arrive sees 0 and goes on. The others, and a nested fault of the
    // same thread, take the branch.
    if (g_handling.exchange(1) != 0) {
        if (g_handlerThread.load() == self) {
            // A second fault while writing the dump: give up on it and end.
            struct sigaction dfl = {};
            dfl.sa_handler = SIG_DFL;
            sigemptyset(&dfl.sa_mask);
            ::sigaction(sig, &dfl, nullptr);
            ::raise(sig);
            ::_exit(128 + sig);
        }
        // Another thread is writing the dump; it ends the process when done.
        for (int i = 0; i < 60; ++i) {
            // Up to 60 pauses of one second. The process normally ends during them; otherwise this
            // thread ends it with the shell's code for a signal, 139 for SIGSEGV (11).
            struct timespec pause = {1, 0};
            ::nanosleep(&pause, nullptr);
        }
        ::_exit(128 + sig);
    }
    g_handlerThread.store(self);
    CrashInfo info;
    info.signalNumber = sig;
    info.code = si ? si->si_code : 0;
    info.address = si ? std::uintptr_t(si->si_addr) : 0;

    // Seconds since 1970 and the process id make the name: second 1000 in process 42 gives
    // "crash-1000-42".
    char id[64];
    struct timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    char number[32];
    std::size_t n = CrashHandler::Append(id, 0, sizeof id, "crash-");
    CrashHandler::FormatDecimal(number, std::uint64_t(now.tv_sec));
    n = CrashHandler::Append(id, n, sizeof id, number);
    n = CrashHandler::Append(id, n, sizeof id, "-");
    CrashHandler::FormatDecimal(number, std::uint64_t(::getpid()));
    CrashHandler::Append(id, n, sizeof id, number);

    if (const CrashHandler::BeforeReport before = g_beforeReport.load(); before && g_active.load())
        before();
    // With g_active false no file is written, yet a callback that is still set runs and is told so
    // through `written`.
    const bool written = g_active.load() && WriteDump(info, id);
    if (g_callback)
        g_callback(g_dumpDir, id, g_context, &info, written);

    // Let the signal take its course: a raised signal is raised again, a fault
    // happens again when the instruction is retried.
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    // A code of 0 or less means the signal was sent, not caused by an instruction, so returning
    // alone would not bring it back. The signal is blocked while its handler runs; the raised one
    // is delivered on return and meets the default action.
    if (!si || si->si_code <= 0 || sig == SIGABRT)
        ::raise(sig);
}

// Uncaught exceptions: the exception and a symbolised stack trace are prepared
// here, outside the signal handler, and land in the dump that abort() leads to.
void OnTerminate()
{
    std::string text = "terminate called";
    // Null when terminate was called without an exception in flight; the note then holds only the
    // opening words and the trace.
    if (std::exception_ptr current = std::current_exception()) {
        try {
            // Rethrowing is the way to reach the object behind an exception_ptr; both catches end
            // here, so nothing leaves this function.
            std::rethrow_exception(current);
        } catch (const std::exception &e) {
            text += " after an exception of type ";
            text += typeid(e).name();
            text += ": ";
            text += e.what();
        } catch (...) {
            text += " after an exception of unknown type";
        }
    }
    text += "\n";
    text += boost::stacktrace::to_string(boost::stacktrace::stacktrace());
    // The note is cut at 16384 bytes. The exception text comes first, so a long trace loses its
    // tail rather than the reason.
    CrashHandler::SetPendingNote(text.data(), text.size());
    // The earlier handler normally aborts, which raises SIGABRT and starts the dump; the abort
    // below covers one that returns.
    if (g_previousTerminate)
        g_previousTerminate();
    std::abort();
}

} // namespace

// Leaves IsInstalled() false, with no signal touched, when another handler is active or the folder
// is empty or too long.
CrashHandler::CrashHandler(const QString &dumpDir, DumpCallback callback, void *context,
                           const QList<QPair<QString, QString>> &customInfo)
{
    if (g_active.load())
        return;
    const QByteArray dir = QFile::encodeName(dumpDir);
    // With a PATH_MAX of 4096 the longest folder accepted has 4031 bytes.
    if (dir.isEmpty() || std::size_t(dir.size()) >= sizeof g_dumpDir - 64)
        return;
    // The extra byte copies the terminating zero that QByteArray keeps after its data.
    std::memcpy(g_dumpDir, dir.constData(), std::size_t(dir.size()) + 1);

    QByteArray info;
    for (const auto &entry : customInfo)
        info += entry.first.toUtf8() + ": " + entry.second.toUtf8() + "\n";
    // At most 1023 bytes stay, which leaves room for the zero WriteText relies on.
    info.truncate(int(sizeof g_customInfo) - 1);
    std::memcpy(g_customInfo, info.constData(), std::size_t(info.size()) + 1);

    g_callback = callback;
    g_context = context;
    g_gmtOffset = LocalOffset();

    // The first backtrace loads the unwinder, which may allocate: do it now.
    void *warm[4];
    ::backtrace(warm, 4);

    // sigaltstack works per thread: this stack serves the thread that builds the handler.
    stack_t alt = {};
    alt.ss_sp = g_altStack;
    alt.ss_size = sizeof g_altStack;
    ::sigaltstack(&alt, nullptr);

    struct sigaction action = {};
    action.sa_sigaction = OnFatalSignal;
    // SA_SIGINFO passes the code and address; SA_ONSTACK moves the handler to the alternate stack,
    // since a full stack has no room for it.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // No other signal is blocked during the handler, so a different fault while dumping enters
    // OnFatalSignal again and is caught by the g_handling test.
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    g_previousTerminate = std::set_terminate(OnTerminate);
    // g_active comes last, so a crash during the set-up writes no dump from half-prepared data.
    g_handling.store(0);
    g_active.store(true);
    m_installed = true;
}

CrashHandler::~CrashHandler()
{
    // An instance that installed nothing must not undo the actions of the one that did.
    if (!m_installed)
        return;
    // Switched off first, so a signal that comes before the old actions are back writes no dump.
    g_active.store(false);
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    std::set_terminate(g_previousTerminate);
    g_callback = nullptr;
    g_context = nullptr;
}

void CrashHandler::SetBeforeReport(BeforeReport hook)
{
    // A null hook switches the call off.
    g_beforeReport.store(hook);
}

// Keeps raw bytes with a length and no terminating zero. A new note replaces the last one, and
// null text clears it.
void CrashHandler::SetPendingNote(const char *text, std::size_t length)
{
    if (!text)
        length = 0;
    if (length > sizeof g_note)
        length = sizeof g_note;
    std::memcpy(g_note, text, length);
    g_noteLength.store(length);
}

// Uses the stored offset instead of localtime_r, which is not async-signal-safe. The offset stays
// as it was when a handler was last built.
void CrashHandler::FormatEntryTime(char out[19])
{
    struct timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long local = (long long)now.tv_sec + g_gmtOffset;
    long long days = local / 86400;
    long long seconds = local % 86400;
    // Rounds down for times before 1970: -1 gives day 0 and second -1, corrected to day -1 and
    // second 86399.
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    int month = 1, day = 1;
    CivilFromDays(days, month, day);
    const int ms = int(now.tv_nsec / 1000000);
    Two(out, month);
    out[2] = '-';
    Two(out + 3, day);
    out[5] = ' ';
    Two(out + 6, int(seconds / 3600));
    out[8] = ':';
    Two(out + 9, int(seconds / 60 % 60));
    out[11] = ':';
    Two(out + 12, int(seconds % 60));
    out[14] = ':';
    out[15] = char('0' + ms / 100);
    out[16] = char('0' + ms / 10 % 10);
    out[17] = char('0' + ms % 10);
    out[18] = '\0';
}

bool CrashHandler::AppendEntry(const char *path, const char *text, std::size_t length)
{
    if (!path || path[0] == '\0')
        return false;
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // Fixed on the stack so a signal handler can call this. The time and two line ends take 22
    // bytes, so up to 2025 bytes of text fit whole.
    char entry[2048];
    char time[19];
    FormatEntryTime(time);
    std::size_t n = Append(entry, 0, sizeof entry, time);
    n = Append(entry, n, sizeof entry, "\r\n");
    n = Append(entry, n, sizeof entry, text, length);
    n = Append(entry, n, sizeof entry, "\r\n");
    const bool ok = WriteAllToDescriptor(fd, entry, n);
    ::close(fd);
    return ok;
}

// Takes digits from the low end and then reverses them: 0x1F with eight digits gives "0000001F".
// `out` needs up to 17 bytes, and a minDigits above 16 counts as 16.
std::size_t CrashHandler::FormatHex(char *out, std::uint64_t value, int minDigits)
{
    static const char digits[] = "0123456789ABCDEF";
    char reversed[16];
    int count = 0;
    do {
        reversed[count++] = digits[value & 0xF];
        value >>= 4;
    } while (value != 0 && count < 16);
    while (count < minDigits && count < 16)
        reversed[count++] = '0';
    for (int i = 0; i < count; ++i)
        out[i] = reversed[count - 1 - i];
    out[count] = '\0';
    return std::size_t(count);
}

std::size_t CrashHandler::FormatDecimal(char *out, std::uint64_t value)
{
    // The largest 64-bit value has 20 digits, so `out` needs up to 21 bytes. The do loop runs once
    // even for 0, which gives "0".
    char reversed[20];
    int count = 0;
    do {
        reversed[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0 && count < 20);
    for (int i = 0; i < count; ++i)
        out[i] = reversed[count - 1 - i];
    out[count] = '\0';
    return std::size_t(count);
}

std::size_t CrashHandler::Append(char *out, std::size_t used, std::size_t room, const char *text, std::size_t length)
{
    if (room == 0)
        return 0;
    // Keeps one byte for the terminating zero, so the returned length can go straight into the
    // next call. With room 10, used 7 and length 5, two bytes are copied and 9 is returned; later
    // calls add nothing.
    if (used >= room)
        used = room - 1;
    std::size_t copy = length;
    if (copy > room - 1 - used)
        copy = room - 1 - used;
    if (text && copy > 0)
        std::memcpy(out + used, text, copy);
    out[used + copy] = '\0';
    return used + copy;
}

std::size_t CrashHandler::Append(char *out, std::size_t used, std::size_t room, const char *text)
{
    return Append(out, used, room, text, text ? std::strlen(text) : 0);
}
