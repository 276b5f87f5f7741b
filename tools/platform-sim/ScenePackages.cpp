#include "platform-sim/FileRoutes.h"
#include "platform-sim/PlatformSim.h"
#include "platform-sim/RuntimeState.h"
#include "platform-sim/SimRoles.h"

#include "support/ScenePackageBuilder.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

// The scenes' packages on the static-file host: "<name>.voqvr" (a 7z archive
// with the scene-package pass phrase and its head overwritten, as the
// platform serves them) and "<name>.pak" (a ready player package), built by
// the same builder the tests use when they are first asked for.
namespace sim {

namespace {

namespace fs = std::filesystem;

// Shared with the client: its [archive] scene_passphrase setting has the same default.
const char kScenePassphrase[] = "mox_ta@ta#mox";
const std::string kScenesRoot = std::string(kStatic) + "/scenes/";

bool EndsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Builds the package named `name` in a folder of its own below the system's
// temporary folder and returns its bytes ("" when it could not be built).
std::string BuildPackage(const std::string &name)
{
    static std::atomic<int> counter{0};
    std::error_code ignored;
    const fs::path dir = fs::temp_directory_path(ignored)
                         / ("platform-sim-package-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::create_directories(dir, ignored);
    const fs::path file = dir / name;
    std::string error;
    const bool built = EndsWith(name, ".pak") ? ScenePackageBuilder::WritePak(file.string(), std::string(), &error)
                                              : ScenePackageBuilder::Scene(name, kScenePassphrase).Build(file.string(), &error);
    std::string bytes;
    if (built) {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        std::fprintf(stderr, "platform-sim: scene package %s not built: %s\n", name.c_str(), error.c_str());
    }
    fs::remove_all(dir, ignored);
    return bytes;
}

// "%XX" escapes turned into their bytes; anything else as it stands.
std::string percentDecoded(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1]))
            && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

void loadScenePackageDemoData(PlatformSim &sim)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    for (const auto &entry : sim.area<RuntimeState>().scenes) {
        const std::string &uri = entry.second.ue4Uri;
        if (uri.compare(0, kScenesRoot.size(), kScenesRoot) != 0 || uri.size() == kScenesRoot.size())
            continue;
        // Served, and packed, under the decoded name ("My%20Studio.voqvr" is
        // the file "My Studio.voqvr" holding "My Studio.pak").
        const std::string name = percentDecoded(uri.substr(kScenesRoot.size()));
        if (name.find('/') != std::string::npos || !(EndsWith(name, ".voqvr") || EndsWith(name, ".pak")))
            continue;
        putLazyFile(sim, kScenesRoot + name, [name] { return BuildPackage(name); });
    }
}

bool putLargeScenePackage(PlatformSim &sim, int sceneId, uint64_t pakBytes, std::string *error)
{
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        if (!sim.area<RuntimeState>().scenes.count(sceneId)) {
            if (error)
                *error = "no scene " + std::to_string(sceneId);
            return false;
        }
    }
    static std::atomic<int> counter{0};
    std::error_code ignored;
    const fs::path dir = fs::temp_directory_path(ignored)
                         / ("platform-sim-large-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::create_directories(dir, ignored);
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        sim.area<StaticFilesState>().madeFolders.push_back(dir.string());
    }
    const std::string name = "scene_" + std::to_string(sceneId) + "_large.voqvr";
    const fs::path file = dir / name;
    if (!ScenePackageBuilder::BuildLarge(file.string(), pakBytes, kScenePassphrase, error))
        return false;
    putDiskFile(sim, kScenesRoot + name, file.string());
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    SimScene &scene = sim.area<RuntimeState>().scenes[sceneId];
    scene.ue4Uri = (sim.port() > 0 ? sim.origin() : std::string()) + kScenesRoot + name;
    scene.ue4Length = double(fs::file_size(file, ignored));
    return true;
}

void qualifySceneAddresses(PlatformSim &sim)
{
    if (sim.port() <= 0)
        return;
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    for (auto &entry : sim.area<RuntimeState>().scenes) {
        std::string &uri = entry.second.ue4Uri;
        if (uri.compare(0, kScenesRoot.size(), kScenesRoot) == 0)
            uri = sim.origin() + uri;
    }
}

} // namespace sim
