#pragma once

#include "platform-sim/PlatformSim.h"

#include <string>

namespace sim {

// The user centre's scene routes for scripts: change a scene behind the
// client's back ("offsale", "deleted"); break off the next
// download of a package (/static/scenes/<name>). False for no such scene or file.
void installUserCenterSceneRoutes(PlatformSim &sim);
bool changeScene(PlatformSim &sim, int id, const std::string &change);
bool breakNextPackage(PlatformSim &sim, const std::string &name);

} // namespace sim
