#pragma once

#include "platform-sim/PlatformSim.h"

namespace sim {

// Routes for the scripts that drive the stand-in from outside (tools/*.sh).
void installAdminRoutes(PlatformSim &sim);

} // namespace sim
