#pragma once

#include "platform-sim/PlatformSim.h"

#include <map>
#include <string>
#include <vector>

// The sibling tool's server: the users' custom projects with their plans and
// the materials the plans use. Every request is a signed form (timestamp, uid,
// sign = md5 of timestamp + uid + the signing tag). Kept in
// sim.area<FrandleState>(); take sim.lock() around every access.
namespace sim {

struct SimPlan
{
    int id = 0;
    std::string planName;
    std::string coverPhotoAddr;
    std::string materials;  // material ids separated by ","
    std::string planConfigAddr;
};

struct SimToolProject
{
    int id = 0;
    int userId = 0;
    std::string proName;
    std::string downloadAddress;
    long long downloadFileSize = 0;
    std::vector<SimPlan> plans;
};

struct SimToolMaterial
{
    int id = 0;
    std::string materialName;
    std::string materialAddress;
    int category = 0;
    std::string versionNo;
};

struct FrandleState
{
    // Shared with the client: its [frandle] sign_tag setting has the same default.
    std::string signTag = "voq-frandle-sig";
    std::vector<SimToolProject> projects;  // in the order the server lists them
    std::map<int, SimToolMaterial> materials;
    // The set-up download serves other bytes than the published program.
    bool setupTampered = false;
};

// The stand-in set-up program of the sibling tool, served at
// "/frandle/files/VRFrandle_Setup.exe": a shell script that has the stand-in
// player program (named by the environment variable VOQ_PLAYER_SIM) install
// the stand-in tool with "/VERYSILENT /DIR=<folder>". Its bytes never change
// without the client's published digest (ServerConfig::FrandleSetupSha256).
const std::string &frandleSetupProgram();

// The sign a request must carry: md5 (lower-case hex) of timestamp + uid + tag.
std::string frandleSign(const std::string &timestamp, const std::string &uid, const std::string &tag);

} // namespace sim
