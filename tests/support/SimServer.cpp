#include "support/SimServer.h"

#include "app/ServerConfig.h"
#include "data/net/DataDriver.h"
#include "data/net/iHttpUploadS.h"

namespace {
const int kRequestTimeoutMs = 30000;
const int kUploadTimeoutMs = 130000;
}

SimServer::SimServer(Data data)
{
    if (data == Demo)
        m_sim.loadDemoData();
    m_running = m_sim.start(0);
    if (m_running)
        ServerConfig::UseOrigin(m_sim.origin());
}

SimServer::~SimServer()
{
    m_sim.stop();
    ServerConfig::UseOrigin(ServerConfig::DefaultOrigin());
    if (m_changedTimeouts) {
        DataDriver::SetRequestTimeoutMs(kRequestTimeoutMs);
        iHttpUploadS::SetDefaultTimeoutMs(kUploadTimeoutMs);
    }
}

void SimServer::useShortTimeouts(int ms)
{
    DataDriver::SetRequestTimeoutMs(ms);
    iHttpUploadS::SetDefaultTimeoutMs(ms);
    m_changedTimeouts = true;
}
