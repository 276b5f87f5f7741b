#include "platform-sim/PlatformSim.h"

namespace sim {

void installTransportRoutes(PlatformSim &)
{
}

} // namespace sim
