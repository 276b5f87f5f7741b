#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

// Writes "<own path>.args": the argument count, then every argument after the
// program path on a line of its own. The file is written under a temporary
// name and renamed, so a reader never sees half of it.
int main(int argc, char **argv)
{
    char self[PATH_MAX + 1];
    const ssize_t n = ::readlink("/proc/self/exe", self, PATH_MAX);
    if (n <= 0)
        return 2;
    self[n] = '\0';
    const std::string target = std::string(self) + ".args";
    const std::string temporary = target + ".tmp";
    std::FILE *out = std::fopen(temporary.c_str(), "wb");
    if (!out)
        return 2;
    std::fprintf(out, "%d\n", argc - 1);
    for (int i = 1; i < argc; ++i)
        std::fprintf(out, "%s\n", argv[i]);
    if (std::fclose(out) != 0)
        return 2;
    return std::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : 2;
}
