#include "platform-sim/PlatformSim.h"

namespace sim {

void installSessionRoutes(PlatformSim &)
{
}

void loadSessionDemoData(PlatformSim &)
{
}

} // namespace sim
