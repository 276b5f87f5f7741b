#include "platform-sim/PlatformSim.h"

namespace sim {

void installFileRoutes(PlatformSim &)
{
}

void loadFileDemoData(PlatformSim &)
{
}

} // namespace sim
