#include "platform-sim/PlatformSim.h"
#include "platform-sim/SimRoles.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// The stand-in platform as a program: serves the demo data on loopback until
// it is ended. "--port N" picks the port (default 18780; 0 for any free port).
namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
}

int main(int argc, char **argv)
{
    int port = sim::kDefaultPort;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc)
            port = std::atoi(argv[++i]);
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    sim::PlatformSim server;
    server.loadDemoData();
    if (!server.start(port)) {
        std::fprintf(stderr, "platform-sim: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("platform-sim: serving %s\n", server.origin().c_str());
    std::fflush(stdout);
    while (!g_stop)
        pause();
    server.stop();
    return 0;
}
