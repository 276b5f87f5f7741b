#include "platform-sim/PlatformSim.h"
#include "platform-sim/SimRoles.h"
#include "platform-sim/SimSwitches.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

// The stand-in platform as a program: serves the demo data on loopback until
// it is ended. "--port N" picks the port (default 18780; 0 for any free port),
// "--record FILE" writes the requests it got to FILE when it ends (and to
// FILE.live while it runs), and the
// switches of SimSwitches.h set its faults (see --help).
namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

int usage(const char *error)
{
    if (error)
        std::fprintf(stderr, "platform-sim: %s\n", error);
    std::fprintf(error ? stderr : stdout, "usage: platform-sim [switches]\n%s", sim::switchHelp().c_str());
    return error ? 2 : 0;
}
} // namespace

int main(int argc, char **argv)
{
    int port = sim::kDefaultPort;
    std::string record;
    sim::PlatformSim server;
    server.loadDemoData();
    sim::loadProjectPageDemoData(server);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
            return usage(nullptr);
        if (arg.rfind("--", 0) != 0 || i + 1 >= argc)
            return usage(("missing value or bad argument: " + arg).c_str());
        const std::string name = arg.substr(2);
        const std::string value = argv[++i];
        if (name == "port") {
            port = std::atoi(value.c_str());
            continue;
        }
        if (name == "record") {
            record = value;
            continue;
        }
        std::string error;
        if (!sim::applySwitch(server, name, value, &error))
            return usage(error.c_str());
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    if (!server.start(port)) {
        std::fprintf(stderr, "platform-sim: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("platform-sim: serving %s\n", server.origin().c_str());
    std::fflush(stdout);
    // With a record, FILE.live follows the requests while it runs (rewritten
    // every 200 ms), so scripts can wait for a request.
    while (!g_stop) {
        if (record.empty()) {
            pause();
            continue;
        }
        usleep(200 * 1000);
        sim::writeRequestRecord(server, record + ".live");
    }
    server.stop();
    if (!record.empty() && !sim::writeRequestRecord(server, record)) {
        std::fprintf(stderr, "platform-sim: cannot write %s\n", record.c_str());
        return 1;
    }
    return 0;
}
