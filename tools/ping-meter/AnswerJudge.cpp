#include "AnswerJudge.h"

#include <sys/syscall.h>

#include <cctype>
#include <cstdlib>

namespace pingmeter {

bool IsEventLoopWait(long number)
{
    // The waits Qt's event loops (glib's and its own) and xcb sleep in.
    static const long waits[] = {
#ifdef SYS_poll
        SYS_poll,
#endif
#ifdef SYS_select
        SYS_select,
#endif
#ifdef SYS_epoll_wait
        SYS_epoll_wait,
#endif
        SYS_ppoll, SYS_pselect6, SYS_epoll_pwait,
#ifdef SYS_epoll_pwait2
        SYS_epoll_pwait2,
#endif
    };
    for (long wait : waits) {
        if (number == wait)
            return true;
    }
    return false;
}

long SyscallNumberOf(const std::string &text)
{
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return -1;
    return std::strtol(text.c_str(), nullptr, 10);
}

} // namespace pingmeter
