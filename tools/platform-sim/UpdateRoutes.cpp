#include "platform-sim/PlatformSim.h"

namespace sim {

void installUpdateRoutes(PlatformSim &)
{
}

void loadUpdateDemoData(PlatformSim &)
{
}

} // namespace sim
