/*
 * Runs programs as children of one detached thread that lasts until the process ends. Callers put
 * starts and pids to reap into two queues under a lock and write to an eventfd; the thread wakes,
 * empties both queues, launches each job through voq_job_child_start, reports the pid or errno
 * through the job's callback, and collects the programs that have ended. StartAndWait turns that
 * callback into a blocking call, and WaitForEnd waits on the calling thread, passing a program
 * still running at its deadline to the launcher's thread.
 */
#include "platform/JobChildLauncher.h"

#include "platform/JobChildStart.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {
namespace FILE_LOCAL {

// Where the kernel gives no pidfd, the programs left to end are looked at
// this often.
constexpr int kEndPollMs = 50;

void CloseFd(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

// A pidfd of the program (readable once it ended), or -1 where the kernel
// gives none.
int EndFd(pid_t pid)
{
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

// Reaps the program if it ended; whether it is gone (reaped now or before).
bool Reaped(pid_t pid)
{
    for (;;) {
        const pid_t ended = ::waitpid(pid, nullptr, WNOHANG);
        if (ended < 0 && errno == EINTR)
            continue;
        return ended == pid || (ended < 0 && errno == ECHILD);
    }
}

void ReapNow(pid_t pid)
{
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// The argv or envp form of the strings: pointers into their own buffers, ended by a null, so two
// strings give three pointers. The vector passed in must stay alive and unchanged while the
// pointers are used.
std::vector<char *> Terminated(std::vector<QByteArray> &strings)
{
    std::vector<char *> pointers;
    pointers.reserve(strings.size() + 1);
    for (QByteArray &s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

class Launcher
{
public:
    static Launcher *Instance()
    {
        // Never deleted: its thread runs until the process ends, and the
        // programs it started end with that thread.
        static Launcher *const launcher = new Launcher;
        return launcher;
    }

    void Post(JobChildLauncher::Request request, JobChildLauncher::Started started)
    {
        // Without the thread nothing would take the job, so the descriptors are closed and the
        // refusal is told here, on the caller's thread.
        if (!m_running) {
            CloseFd(request.input);
            CloseFd(request.output);
            started(0, EAGAIN);
            return;
        }
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_jobs.push_back(Job{std::move(request), std::move(started)});
        }
        Wake();
    }

    void PostReap(pid_t pid)
    {
        if (!m_running)
            return;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_reaps.push_back(pid);
        }
        Wake();
    }

private:
    struct Job
    {
        JobChildLauncher::Request request;
        JobChildLauncher::Started started;
    };
    struct Left
    {
        pid_t pid;
        int endFd;
    };

    // Non-blocking, so that the loop can read it after a wake caused by a program's end, when the
    // counter is zero.
    Launcher() : m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        try {
            std::thread([this] { Run(); }).detach();
            m_running = true;
        } catch (const std::system_error &) {
            // No thread: every start is refused (told as the system's lack).
        }
    }

    void Wake()
    {
        if (m_wake < 0)
            return;  // the loop looks every kEndPollMs
        const std::uint64_t one = 1;
        while (::write(m_wake, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }

    void Run()
    {
        // Signals are for the process's other threads; a program starts here
        // with all of them blocked until it may take them (JobChildStart).
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        std::vector<Left> left;
        for (;;) {
            std::vector<pollfd> watched;
            bool looking = m_wake < 0;
            if (m_wake >= 0)
                watched.push_back(pollfd{m_wake, POLLIN, 0});
            for (const Left &program : left) {
                if (program.endFd >= 0)
                    watched.push_back(pollfd{program.endFd, POLLIN, 0});
                else
                    looking = true;
            }
            ::poll(watched.data(), nfds_t(watched.size()), looking ? kEndPollMs : -1);
            // The counter is cleared before the queues are taken: a job posted after the swap
            // raises it again, and the next poll returns at once. In the other order its wake
            // could be swallowed and the job left waiting. Three wakes before one read add up to 3
            // and need a single pass.
            if (m_wake >= 0) {
                std::uint64_t count = 0;
                while (::read(m_wake, &count, sizeof count) < 0 && errno == EINTR) {
                }
            }
            // Taken out in one go, so that launches and callbacks run without the lock and posting
            // is not held up by them.
            std::deque<Job> jobs;
            std::deque<pid_t> reaps;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                jobs.swap(m_jobs);
                reaps.swap(m_reaps);
            }
            for (Job &job : jobs)
                Launch(job);
            for (pid_t pid : reaps)
                left.push_back(Left{pid, EndFd(pid)});
            left.erase(std::remove_if(left.begin(), left.end(),
                                      [](const Left &program) {
                                          if (!Reaped(program.pid))
                                              return false;
                                          CloseFd(program.endFd);
                                          return true;
                                      }),
                       left.end());
        }
    }

    static void Launch(Job &job)
    {
        JobChildLauncher::Request &request = job.request;
        int nullDevice = -1;
        int error = 0;
        // One null device serves whichever ends are missing: with input -1 and output 7, the child
        // reads from it and writes to 7.
        if (request.input < 0 || request.output < 0) {
            nullDevice = ::open("/dev/null", O_RDWR | O_CLOEXEC);
            if (nullDevice < 0)
                error = errno;
        }
        pid_t pid = 0;
        if (error == 0) {
            std::vector<QByteArray> arguments = request.arguments;
            if (arguments.empty())
                arguments.push_back(request.program);
            std::vector<char *> argv = Terminated(arguments);
            std::vector<char *> envp = Terminated(request.environment);
            const voq_job_child child{request.program.constData(), argv.data(), envp.data(),
                                      request.input >= 0 ? request.input : nullDevice,
                                      request.output >= 0 ? request.output : nullDevice, SIGKILL};
            int execError = 0;
            pid = voq_job_child_start(&child, &execError);
            // A negative result is the errno of a child that was never made, -11 giving error 11.
            // A positive pid with execError set is a child that could not run the program and is
            // already ending, so reaping it takes no long wait.
            if (pid < 0) {
                error = -pid;
                pid = 0;
            } else if (execError != 0) {
                ReapNow(pid);
                error = execError;
                pid = 0;
            }
        }
        // The child has its own copies by now, or there is no child. This process's ends must go
        // on either path, or the reader of a pipe would not see its end.
        CloseFd(request.input);
        CloseFd(request.output);
        CloseFd(nullDevice);
        job.started(pid, error);
    }

    const int m_wake;
    bool m_running = false;
    std::mutex m_lock;
    std::deque<Job> m_jobs;
    std::deque<pid_t> m_reaps;
};

} // namespace FILE_LOCAL
} // namespace

void JobChildLauncher::Start(Request request, Started started)
{
    FILE_LOCAL::Launcher::Instance()->Post(std::move(request), std::move(started));
}

pid_t JobChildLauncher::StartAndWait(Request request, int *error)
{
    struct Outcome
    {
        std::mutex lock;
        std::condition_variable told;
        bool done = false;
        pid_t pid = 0;
        int error = 0;
    };
    // Shared with the callback, which may still be releasing the lock when the waiter returns.
    const auto outcome = std::make_shared<Outcome>();
    Start(std::move(request), [outcome](pid_t pid, int startError) {
        std::lock_guard<std::mutex> guard(outcome->lock);
        outcome->pid = pid;
        outcome->error = startError;
        outcome->done = true;
        outcome->told.notify_all();
    });
    // Locked only after Start, because a refused start calls back on this thread and needs the
    // same lock.
    std::unique_lock<std::mutex> guard(outcome->lock);
    outcome->told.wait(guard, [&] { return outcome->done; });
    if (error)
        *error = outcome->error;
    return outcome->pid;
}

bool JobChildLauncher::WaitForEnd(pid_t pid, int waitMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(waitMs);
    const int endFd = FILE_LOCAL::EndFd(pid);
    for (;;) {
        // Looked at before the time is checked, so a waitMs of 0 still reaps a program that has
        // ended.
        if (FILE_LOCAL::Reaped(pid)) {
            FILE_LOCAL::CloseFd(endFd);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0)
            break;
        if (endFd >= 0) {
            pollfd ended{endFd, POLLIN, 0};
            ::poll(&ended, 1, int(left));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left, FILE_LOCAL::kEndPollMs)));
        }
    }
    FILE_LOCAL::CloseFd(endFd);
    ReapWhenEnded(pid);
    return false;
}

void JobChildLauncher::ReapWhenEnded(pid_t pid)
{
    // waitpid takes 0 and negative numbers as groups of children, so such a pid could reap
    // programs that others wait for.
    if (pid > 0)
        FILE_LOCAL::Launcher::Instance()->PostReap(pid);
}

std::vector<QByteArray> JobChildLauncher::CurrentEnvironment()
{
    std::vector<QByteArray> entries;
    for (char **entry = environ; entry && *entry; ++entry)
        entries.emplace_back(*entry);
    return entries;
}
