#include "support/SevenZipRunner.h"

#include "platform/BrokenPipeGuard.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace SevenZipRunner {

std::string Program()
{
    const char *path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty())
            continue;
        const std::string candidate = folder + "/7zz";
        struct stat info;
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::string();
}

int Run(const std::vector<std::string> &arguments, const std::string &workDir, std::string *output,
        const std::string &input)
{
    const std::string program = Program();
    if (program.empty())
        return -1;
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return -1;
    int inputEnds[2] = {-1, -1};
    if (!input.empty() && ::pipe2(inputEnds, O_CLOEXEC) != 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return -1;
    }
    const auto closeInput = [&inputEnds] {
        for (int &end : inputEnds) {
            if (end >= 0)
                ::close(end);
            end = -1;
        }
    };
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        closeInput();
        return -1;
    }
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int in = inputEnds[0] >= 0 ? inputEnds[0] : ::open("/dev/null", O_RDONLY);
        if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(pipeEnds[1], 1) < 0 || ::dup2(pipeEnds[1], 2) < 0)
            ::_exit(126);
        if (!workDir.empty() && ::chdir(workDir.c_str()) != 0)
            ::_exit(126);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    if (inputEnds[1] >= 0) {
        // A few bytes: the pipe takes them whole, whether or not they are read.
        ::close(inputEnds[0]);
        inputEnds[0] = -1;
        const BrokenPipeGuard guard;
        (void)!::write(inputEnds[1], input.data(), input.size());
        closeInput();
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (output)
        *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace SevenZipRunner
