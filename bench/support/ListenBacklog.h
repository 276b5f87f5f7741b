#pragma once

// The stand-in's HTTP library listens with a backlog of 5 connections: ten
// connections opened at once (curl --parallel, a page of cards) find it full,
// and the kernel drops the surplus first tries, which the client makes again
// only a second later. That second is the stand-in's, not either client's: a
// benchmark that opens many connections at once widens the backlog of the
// listening socket on the stand-in's port (listen() again on a listening
// socket sets its backlog anew).

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace bench {

// True when a listening socket of this process on the port was widened.
inline bool WidenListenBacklog(int port)
{
    DIR *fds = opendir("/proc/self/fd");
    if (!fds)
        return false;
    bool widened = false;
    while (dirent *entry = readdir(fds)) {
        const int fd = std::atoi(entry->d_name);
        struct stat st;
        if (fd <= 2 || fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
            continue;
        int listening = 0;
        socklen_t size = sizeof listening;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening)
            continue;
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            continue;
        int bound = -1;
        if (address.ss_family == AF_INET)
            bound = ntohs(reinterpret_cast<sockaddr_in *>(&address)->sin_port);
        else if (address.ss_family == AF_INET6)
            bound = ntohs(reinterpret_cast<sockaddr_in6 *>(&address)->sin6_port);
        if (bound == port && ::listen(fd, SOMAXCONN) == 0)
            widened = true;
    }
    closedir(fds);
    return widened;
}

} // namespace bench
