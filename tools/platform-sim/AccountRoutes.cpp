#include "platform-sim/PlatformSim.h"

namespace sim {

void installAccountRoutes(PlatformSim &)
{
}

} // namespace sim
