#pragma once

// Every fsync and fdatasync of a benchmark's child goes through here on its
// way to the C library's (the store's SQLite and the download base call them
// through it): the benchmark counts them in bench::OnSync, which it defines.
// Included by one source of a program, as it defines the two functions.

#include <dlfcn.h>

namespace bench {

void OnSync(int fd);

template <typename Fn>
Fn NextSymbol(const char *name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

} // namespace bench

extern "C" int fsync(int fd)
{
    bench::OnSync(fd);
    static auto next = bench::NextSymbol<int (*)(int)>("fsync");
    return next(fd);
}

extern "C" int fdatasync(int fd)
{
    bench::OnSync(fd);
    static auto next = bench::NextSymbol<int (*)(int)>("fdatasync");
    return next(fd);
}
