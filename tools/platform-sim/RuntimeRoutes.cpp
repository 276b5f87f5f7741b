#include "platform-sim/PlatformSim.h"

namespace sim {

void installRuntimeRoutes(PlatformSim &)
{
}

void loadRuntimeDemoData(PlatformSim &)
{
}

} // namespace sim
