#pragma once

#include "platform-sim/PlatformSim.h"

#include <string>

// The stand-in platform for a test: starts sim::PlatformSim in-process on a
// free loopback port and points every server address of the client at it
// (ServerConfig::UseOrigin). Stops it and points the addresses back at the
// built-in default when it goes.
//
//   SimServer server;                  // empty platform
//   SimServer server(SimServer::Demo); // with the demo data set
//   server->addFault("/rest/", fault); server.sim().requestsTo("/rest/x");
class SimServer
{
public:
    enum Data { Empty, Demo };

    explicit SimServer(Data data = Empty);
    ~SimServer();
    SimServer(const SimServer &) = delete;
    SimServer &operator=(const SimServer &) = delete;

    bool isRunning() const { return m_running; }
    sim::PlatformSim &sim() { return m_sim; }
    sim::PlatformSim *operator->() { return &m_sim; }
    // "http://127.0.0.1:<port>".
    std::string origin() const { return m_sim.origin(); }

    // Shortens the time limits of the client's requests (DataDriver) and
    // uploads (iHttpUploadS) so time-out tests do not wait; the limits are
    // put back when the server goes.
    void useShortTimeouts(int ms);

private:
    sim::PlatformSim m_sim;
    bool m_running = false;
    bool m_changedTimeouts = false;
};
