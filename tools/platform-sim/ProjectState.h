#pragma once

#include "platform-sim/PlatformSim.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The users' collaborative projects on the stand-in's REST host: projects,
// their components and the components' .skp versions, whose files lie below
// "/static/client/upload/" of the static host; the enterprise accounts with
// their sub-users; and the switches that make the project replies disagree
// with themselves. Kept in sim.area<ProjectState>(); take sim.lock() around
// every access.
namespace sim {

struct SimProject
{
    int id = 0;
    int userId = 0;
    std::string title;
    std::string brief;
    int status = 0;  // "prj_status"
};

struct SimComponent
{
    int id = 0;
    int projectId = 0;
    int userId = 0;  // "user": who works on it
    std::string title;
    int isMain = 0;
    std::string updateTime;  // "update_time"; a fixed time when empty
};

struct SimSkpVersion
{
    int id = 0;
    int componentId = 0;
    std::string skpFile;  // below "client/upload/" of the static host
    std::string skpPic;
    std::string md5;
    int64_t size = 0;     // "skp_file_size"
    int isDefault = 0;
    int creatorId = 0;        // who uploaded it ("creator"); the project's owner when 0
    std::string createTime;   // "create_time"; a fixed time when empty
};

struct ProjectState
{
    std::map<int, SimProject> projects;
    int nextProjectId = 1;
    std::map<int, SimComponent> components;
    int nextComponentId = 1;
    std::map<int, SimSkpVersion> versions;
    int nextVersionId = 1;
    std::set<int> bizUsers;  // enterprise accounts ("/user/isBizUser/" answers 1)
    std::map<int, std::vector<std::pair<int, std::string>>> subUsers;  // by enterprise account

    // Switches of the project routes ("prj/api/..."), for replies that do not
    // agree with themselves: httpStatus (0: each route's own) replaces the
    // HTTP status of every answer that is not a refusal of the token;
    // replyStatus sets the "status" member of every object answer: 0 the
    // HTTP status sent, -1 none, any other value that value.
    int httpStatus = 0;
    int replyStatus = 0;

    // The project when the user owns it or is in charge of one of its
    // components (members read a project; only its owner changes it).
    SimProject *visibleProject(int id, int userId);
    SimComponent *visibleComponent(int id, int userId);
    SimSkpVersion *visibleVersion(int id, int userId);
    // The project, or the component through its project, when the user owns it.
    SimProject *ownedProject(int id, int userId);
    SimComponent *ownedComponent(int id, int userId);
    SimSkpVersion *ownedVersion(int id, int userId);
    // Erases a project with its components and their versions.
    void eraseProject(int id);
    void eraseComponent(int id);
};

// A version of the component whose files are stored on the static host at
// "/static/client/upload/" + skpFile and + skpPic; its MD5 and size are
// those of skpBytes. Takes the lock itself.
SimSkpVersion addProjectVersion(PlatformSim &sim, int componentId, const std::string &skpFile,
                                const std::string &skpBytes, const std::string &skpPic, const std::string &picBytes,
                                int isDefault);

} // namespace sim
