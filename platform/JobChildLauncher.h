#pragma once

#include <QByteArray>

#include <functional>
#include <sys/types.h>
#include <vector>

// Starts the programs this process runs for a job of its own (the 7-Zip
// program, the helpers whose work is the client's) so that they end with it,
// however it ends, a kill -9 included: each gets the kernel's parent-death
// signal (SIGKILL). That signal follows the thread that started the program,
// not the process, so every such program is started by one thread of its own
// that lasts as long as the process: a worker that starts a program and then
// ends does not take the program with it. The programs meant to outlive the
// client (the scene player, the sibling tool, installers) are started
// detached (ProcessStarter::StartDetached), never here.
//
// The start is handed over and its outcome told back; the launcher's thread
// also reaps the programs nobody waits for any more (ReapWhenEnded).
class JobChildLauncher
{
public:
    struct Request
    {
        QByteArray program;                  // the path exec runs: no look-up on the PATH
        std::vector<QByteArray> arguments;   // the whole argument list, the program's name first
        std::vector<QByteArray> environment; // "NAME=value" each
        int input = -1;   // becomes standard input; -1: the null device
        int output = -1;  // becomes standard output and error; -1: the null device
    };
    // The program's pid once it runs, or 0 with the errno of the failed start.
    using Started = std::function<void(pid_t pid, int error)>;

    // Hands the start over and returns at once. The request's descriptors are
    // the launcher's from here: closed once the program has them. `started`
    // runs on the launcher's thread, once; it must be short and never wait.
    static void Start(Request request, Started started);

    // The same, for a worker that may wait for the outcome (never the GUI
    // thread): the pid, or 0 with *error set.
    static pid_t StartAndWait(Request request, int *error);

    // On a thread that may wait: waits up to waitMs for the end of a program
    // started here, and reaps it. One still running then is left to run (it
    // ends with this process at the latest) and reaped once it ends. Whether
    // it ended.
    static bool WaitForEnd(pid_t pid, int waitMs);

    // A program started here that nobody waits for any more (killed, or left
    // to run): reaped by the launcher's thread once it ends.
    static void ReapWhenEnded(pid_t pid);

    // The current environment, as a request takes it.
    static std::vector<QByteArray> CurrentEnvironment();
};
