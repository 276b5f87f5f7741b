#define _GNU_SOURCE
#include "platform/JobChildStart.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

/* The kernel's own sigaction, which is not the C library's: its handler comes
 * first, and all zeros is the default action with no flags and no mask on
 * every architecture. Large enough for any of them. */
typedef unsigned long kernel_sigaction[8];

/* The kernel's signal set (64 signals). */
static const unsigned long kNoSignals[64 / (8 * sizeof(unsigned long))];

/* A descriptor moved above the standard three, so that placing one of them
 * cannot overwrite it; -1 when it cannot be. */
static int above_standard(int fd)
{
    if (fd > STDERR_FILENO)
        return fd;
    return (int)syscall(SYS_fcntl, fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
}

/* In the child, until the exec: raw system calls only. */
static void __attribute__((noreturn)) run_child(const struct voq_job_child *job, int report, pid_t parent)
{
    const long set_size = (long)sizeof kNoSignals;
    int input;
    int output;
    int error;
    int sig;

    /* No handler of this process may run here: each caught signal goes back
     * to its default before any is unblocked (ignored ones stay ignored, as
     * exec keeps them), and SIGPIPE, which this process ignores, too. */
    for (sig = 1; sig < _NSIG; ++sig) {
        kernel_sigaction old = {0};
        kernel_sigaction fresh = {0};
        if (sig == SIGKILL || sig == SIGSTOP)
            continue;
        if (syscall(SYS_rt_sigaction, sig, (void *)0, old, set_size) != 0)
            continue;
        if (sig == SIGPIPE || (old[0] != (unsigned long)SIG_IGN && old[0] != (unsigned long)SIG_DFL))
            syscall(SYS_rt_sigaction, sig, fresh, (void *)0, set_size);
    }
    report = above_standard(report);
    input = above_standard(job->input);
    output = above_standard(job->output);
    if (report < 0 || input < 0 || output < 0)
        goto failed;
    if (syscall(SYS_dup3, input, STDIN_FILENO, 0) < 0 || syscall(SYS_dup3, output, STDOUT_FILENO, 0) < 0
        || syscall(SYS_dup3, output, STDERR_FILENO, 0) < 0)
        goto failed;
    /* Ended when the starting thread ends; the launcher's thread lasts as long
     * as the process, so: when the process ends, however it ends. */
    if (syscall(SYS_prctl, PR_SET_PDEATHSIG, job->death_signal, 0L, 0L, 0L) != 0)
        goto failed;
    /* The process ended before the signal was set (the child has another
     * parent now): it will not come, and the program is not started. */
    if (syscall(SYS_getppid) != (long)parent) {
        errno = ESRCH;
        goto failed;
    }
    syscall(SYS_rt_sigprocmask, SIG_SETMASK, kNoSignals, (void *)0, set_size);
    syscall(SYS_execve, job->path, job->argv, job->envp);
failed:
    error = errno ? errno : ENOEXEC;
    syscall(SYS_write, report, &error, sizeof error);
    syscall(SYS_exit_group, 127);
    for (;;) {
    }
}

pid_t voq_job_child_start(const struct voq_job_child *job, int *exec_error)
{
    int report[2];
    int error = 0;
    ssize_t got;
    const pid_t parent = getpid();
    pid_t pid;

    *exec_error = 0;
    /* The child tells a failed exec here; a program that runs closes it. */
    if (pipe2(report, O_CLOEXEC) != 0)
        return -errno;
    pid = vfork();
    if (pid == 0)
        run_child(job, report[1], parent);
    error = errno;
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        return -error;
    }
    error = 0;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == (ssize_t)sizeof error)
        *exec_error = error ? error : ENOEXEC;
    return pid;
}
