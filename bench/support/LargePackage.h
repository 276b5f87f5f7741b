#pragma once

#include "platform-sim/PlatformSim.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace bench {

// Has the stand-in serve a scene package of `mib` MiB for the scene, saying
// so first (the build takes a while); false, with the reason printed, when it
// cannot be built.
inline bool BuildLargeScenePackage(sim::PlatformSim &server, int sceneId, long long mib)
{
    std::printf("building a %lld MiB scene package ...\n", mib);
    std::fflush(stdout);
    std::string error;
    if (!sim::putLargeScenePackage(server, sceneId, uint64_t(mib) << 20, &error)) {
        std::fprintf(stderr, "the scene package could not be built: %s\n", error.c_str());
        return false;
    }
    return true;
}

} // namespace bench
