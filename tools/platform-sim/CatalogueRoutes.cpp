#include "platform-sim/PlatformSim.h"

namespace sim {

void installCatalogueRoutes(PlatformSim &)
{
}

void loadCatalogueDemoData(PlatformSim &)
{
}

} // namespace sim
