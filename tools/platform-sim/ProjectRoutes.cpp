/*
 * Answers create, read, change, delete and list requests on projects, components and versions held
 * in the maps of ProjectState. Records point to their parent by id only, so access checks climb
 * from version to component to project, while erasing goes the other way. The handlers are mostly
 * built from serveSignedIn and serveOwned, which check user, form and record in that order before
 * a lambda fills the JSON body. Project answers leave through answerProject, which applies the two
 * status switches. Helpers lock again while a handler already holds the lock, so the mutex has to
 * be recursive.
 */
#include "platform-sim/FileRoutes.h"
#include "platform-sim/ProjectState.h"
#include "platform-sim/SessionState.h"
#include "platform-sim/SimHttp.h"
#include "platform-sim/SimRoles.h"

#include <functional>

// Projects, components and .skp versions on the REST host ("prj/api/..."),
// and the account questions the project pages ask ("user/sub_users",
// "/user/isBizUser/"). The paths are served exactly as the client writes them
// after its base address (which ends in "/"): "/user/isBizUser/" gives two
// slashes. The version upload is a multipart form whose files are stored on
// the static host below "/static/client/upload/".
namespace sim {

// Ownership is tested first because it needs one lookup; the scan over the components runs only
// for other users. In the demo data user 1002 sees project 4, owned by 1004, through component 5.
// The pointer leads into the map and holds until that project is erased, so use it under the lock.
SimProject *ProjectState::visibleProject(int id, int userId)
{
    auto it = projects.find(id);
    if (it == projects.end())
        return nullptr;
    if (it->second.userId == userId)
        return &it->second;
    for (const auto &kv : components) {
        if (kv.second.projectId == id && kv.second.userId == userId)
            return &it->second;
    }
    return nullptr;
}

// Access is decided by the project alone: whoever is in charge of one component sees its sibling
// components too. In the demo data user 1003 works on component 2 and therefore also reads
// component 1.
SimComponent *ProjectState::visibleComponent(int id, int userId)
{
    auto it = components.find(id);
    return it != components.end() && visibleProject(it->second.projectId, userId) ? &it->second : nullptr;
}

// Climbs from the version to its component and on to the project; a missing link anywhere on the
// way gives nullptr, just like a missing version.
SimSkpVersion *ProjectState::visibleVersion(int id, int userId)
{
    auto it = versions.find(id);
    return it != versions.end() && visibleComponent(it->second.componentId, userId) ? &it->second : nullptr;
}

// An unknown id and a project of somebody else both give nullptr, so a caller cannot tell them
// apart and answers both alike.
SimProject *ProjectState::ownedProject(int id, int userId)
{
    auto it = projects.find(id);
    return it != projects.end() && it->second.userId == userId ? &it->second : nullptr;
}

// The component's own userId does not count here: its person in charge may read it through
// visibleComponent but gets nullptr from this one unless the project is theirs as well.
SimComponent *ProjectState::ownedComponent(int id, int userId)
{
    auto it = components.find(id);
    return it != components.end() && ownedProject(it->second.projectId, userId) ? &it->second : nullptr;
}

SimSkpVersion *ProjectState::ownedVersion(int id, int userId)
{
    auto it = versions.find(id);
    return it != versions.end() && ownedComponent(it->second.componentId, userId) ? &it->second : nullptr;
}

// Removes the component's record, then its versions. An id that is not in the map erases nothing
// there.
void ProjectState::eraseComponent(int id)
{
    components.erase(id);
    // Erasing invalidates the iterator, so the loop goes on from the one erase() returns and steps
    // with std::next only past a version it keeps.
    for (auto it = versions.begin(); it != versions.end();)
        it = it->second.componentId == id ? versions.erase(it) : std::next(it);
}

void ProjectState::eraseProject(int id)
{
    projects.erase(id);
    // The ids are collected first because eraseComponent removes entries from the very map the
    // loop walks, which would leave the loop's iterator dangling.
    std::vector<int> parts;
    for (const auto &kv : components) {
        if (kv.second.projectId == id)
            parts.push_back(kv.first);
    }
    for (int part : parts)
        eraseComponent(part);
}

// Stores both files and then the record, so the version cannot be listed before its files are put.
// The result is a copy: creatorId is still 0 and createTime empty, and a caller that wants them
// set must write to the entry in state.versions. Other defaults of the component are left as they
// are; clearing them is the caller's part, through keepOnlyDefault.
SimSkpVersion addProjectVersion(PlatformSim &sim, int componentId, const std::string &skpFile,
                                const std::string &skpBytes, const std::string &skpPic, const std::string &picBytes,
                                int isDefault)
{
    const std::string root = std::string(kStatic) + "/client/upload/";
    putStaticFile(sim, root + skpFile, skpBytes);
    putStaticFile(sim, root + skpPic, picBytes);
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    ProjectState &state = sim.area<ProjectState>();
    SimSkpVersion version;
    version.id = state.nextVersionId++;
    version.componentId = componentId;
    version.skpFile = skpFile;
    version.skpPic = skpPic;
    version.md5 = md5Hex(skpBytes);
    version.size = int64_t(skpBytes.size());
    version.isDefault = isDefault;
    state.versions[version.id] = version;
    return version;
}

namespace {

// Sent for records without a time of their own, so their answers do not depend on the clock.
const char kFixedTime[] = "2026-11-20T09:30:00";

// The REST nickname of an account ("" for an unknown one). Takes the lock.
std::string accountName(PlatformSim &sim, int id)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    const SimAccount *account = sim.area<SessionState>().findById(id);
    // The nickname is copied into the result while the guard is still held, so no pointer to the
    // account leaves the lock.
    return account ? account->nickname : std::string();
}

Json::Value person(PlatformSim &sim, int id)
{
    // The id is passed on even when no account has it; the name is then "".
    return jsonObject({{"id", id}, {"name", accountName(sim, id)}});
}

Json::Value projectJson(PlatformSim &sim, const SimProject &p)
{
    // The owner appears twice: "user" is the bare id, "creator" an object with id and name. The
    // project's own state goes out as "prj_status", which leaves the name "status" free for
    // answerProject.
    return jsonObject({{"id", p.id}, {"title", p.title}, {"brief", p.brief}, {"prj_status", p.status},
                       {"user", p.userId}, {"creator", person(sim, p.userId)}});
}

// "default_pic" is the picture of the component's first default version.
Json::Value componentJson(PlatformSim &sim, const SimComponent &c)
{
    Json::Value v = jsonObject({{"id", c.id}, {"prj", c.projectId}, {"title", c.title}, {"is_main", c.isMain},
                                {"user", c.userId}, {"userName", accountName(sim, c.userId)},
                                {"update_time", c.updateTime.empty() ? kFixedTime : c.updateTime}});
    std::string picture;
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        // The map is ordered by id, so among several defaults the lowest id wins. Without a
        // default the picture stays "", as for component 6 of the demo data.
        for (const auto &kv : sim.area<ProjectState>().versions) {
            if (kv.second.componentId == c.id && kv.second.isDefault == 1) {
                picture = kv.second.skpPic;
                break;
            }
        }
    }
    v["default_pic"] = picture;
    return v;
}

Json::Value versionJson(PlatformSim &sim, const SimSkpVersion &s)
{
    Json::Value v = jsonObject({{"id", s.id}, {"prj_component", s.componentId}, {"skp_file", s.skpFile},
                                {"skp_pic", s.skpPic}, {"md5", s.md5}, {"skp_file_size", Json::Int64(s.size)},
                                {"is_default", s.isDefault},
                                {"create_time", s.createTime.empty() ? kFixedTime : s.createTime}});
    int creator = s.creatorId;
    // A creatorId of 0 means that no uploader was recorded, and the project's owner is looked up
    // through the component instead. If either record is gone the creator stays 0.
    if (creator == 0) {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        ProjectState &state = sim.area<ProjectState>();
        auto component = state.components.find(s.componentId);
        if (component != state.components.end()) {
            auto project = state.projects.find(component->second.projectId);
            if (project != state.projects.end())
                creator = project->second.userId;
        }
    }
    v["creator"] = person(sim, creator);
    return v;
}

// Every answerProject of the project routes, through the switches.
void answerProject(PlatformSim &sim, httplib::Response &res, Json::Value body, int status)
{
    int replyStatus = 0;
    {
        // Both switches are read under one lock, so the answer never mixes an old value of one
        // with a new value of the other. The status is settled before the body is filled, since
        // the body may repeat it.
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        const ProjectState &state = sim.area<ProjectState>();
        if (state.httpStatus != 0)
            status = state.httpStatus;
        replyStatus = state.replyStatus;
    }
    // Lists are arrays and have no members, so only their HTTP status can be switched.
    if (body.isObject()) {
        if (replyStatus == -1)
            body.removeMember("status");
        else
            body["status"] = replyStatus == 0 ? status : replyStatus;
    }
    replyJson(res, body, status);
}

void refuse(PlatformSim &sim, httplib::Response &res, const std::string &detail, int status = 400)
{
    // Refusals pass through answerProject as well, so httpStatus replaces their 400 or 404 too,
    // while "detail" stays in the body.
    Json::Value body;
    body["detail"] = detail;
    answerProject(sim, res, body, status);
}

// A refusal where a handler's step answers false after answering.
bool refused(PlatformSim &sim, httplib::Response &res, const std::string &detail, int status = 400)
{
    refuse(sim, res, detail, status);
    return false;
}

// "0" or "1"; anything else is refused.
bool parseFlag(const std::string &text, int &out)
{
    // The text must match exactly, so "", "01" and "true" are refused; `out` then keeps its value.
    if (text != "0" && text != "1")
        return false;
    out = text == "1" ? 1 : 0;
    return true;
}

// The last segment of an uploaded file's name, in letters, digits, ".", "-"
// and "_" only ("file" when nothing is left), as the server stores it.
std::string storedName(const std::string &filename)
{
    // Both kinds of slash count, since a client may send a path in the Windows manner:
    // "C:\models\my villa.skp" is cut to "my villa.skp" and becomes "my_villa.skp" below.
    const size_t slash = filename.find_last_of("/\\");
    std::string name = slash == std::string::npos ? filename : filename.substr(slash + 1);
    // Works byte by byte, so a character outside ASCII turns into several underscores: one that
    // takes three bytes in UTF-8 gives "___".
    for (char &c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
                           || c == '-' || c == '_';
        if (!plain)
            c = '_';
    }
    // "." and ".." pass the character test but would act as directory steps in the stored path, so
    // they are replaced like an empty name, which is what "models/" leaves.
    return name.empty() || name == "." || name == ".." ? "file" : name;
}

// ----- Shared forms of the handlers -----------------------------------------------------

// Serves a request of a signed-in user under the stand-in's lock: `work` fills
// the body, or answers a refusal itself and returns false.
template <class Work>
void serveSignedIn(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, int status, Work work)
{
    // The pointers and references that `work` gets out of the state stay usable until the body is
    // built, because the lock is held for the whole call. When `work` returns false the answer is
    // already in `res` and must not be written again.
    withRestUser<ProjectState>(sim, req, res, [&](ProjectState &state, int user) {
        Json::Value body;
        if (work(state, user, body))
            answerProject(sim, res, body, status);
    });
}

// Serves the record the path names, when the user may reach it (`owned`):
// `readForm` first checks the request's form (a malformed one is refused
// before the record is looked for), then `reply(state, record, body)` fills
// the answerProject, or refuses. Each answers its refusal itself and returns false.
template <class Record, class ReadForm, class Reply>
void serveOwned(PlatformSim &sim, const httplib::Request &req, httplib::Response &res,
                Record *(ProjectState::*owned)(int, int), ReadForm readForm, Reply reply)
{
    // The member pointer `owned` decides who gets in: handlers that read pass a visible* method,
    // those that change or delete pass an owned* one.
    serveSignedIn(sim, req, res, 200, [&](ProjectState &state, int user, Json::Value &body) {
        if (!readForm())
            return false;
        Record *record = (state.*owned)(pathId(req), user);
        // A record that does not exist and one the user may not reach get the same 404.
        if (!record)
            return refused(sim, res, "Not found.", 404);
        return reply(state, *record, body);
    });
}

// The form check for requests that carry no form, such as GET and DELETE.
bool noForm()
{
    return true;
}

using ProjectHandler = std::function<void(PlatformSim &, const httplib::Request &, httplib::Response &)>;

// Answers the record the path names, when the user may reach it.
template <class Record, class ToJson>
ProjectHandler getOwned(Record *(ProjectState::*owned)(int, int), ToJson toJson)
{
    // The member pointer and the converter are captured by value, because the returned handler is
    // stored with the route and runs long after this call has ended.
    return [owned, toJson](PlatformSim &sim, const httplib::Request &req, httplib::Response &res) {
        serveOwned(sim, req, res, owned, noForm, [&](ProjectState &, Record &record, Json::Value &body) {
            body = toJson(sim, record);
            return true;
        });
    };
}

// Deletes the record the path names, when the user owns it.
template <class Record, class Erase>
ProjectHandler deleteOwned(Record *(ProjectState::*owned)(int, int), Erase erase)
{
    return [owned, erase](PlatformSim &sim, const httplib::Request &req, httplib::Response &res) {
        serveOwned(sim, req, res, owned, noForm, [&](ProjectState &state, Record &, Json::Value &body) {
            // After this call the record's reference dangles, which is why the lambda leaves it
            // unnamed and the answer takes the id from the path again.
            erase(state, pathId(req));
            body["id"] = pathId(req);
            body["detail"] = "deleted";
            return true;
        });
    };
}

// Lists the records of `children` whose parent is the record the path names,
// when the user may reach that one.
template <class Parent, class Child, class ParentOf, class ToJson>
ProjectHandler listOwnedChildren(Parent *(ProjectState::*owned)(int, int), std::map<int, Child> ProjectState::*children,
                          ParentOf parentOf, ToJson toJson)
{
    return [=](PlatformSim &sim, const httplib::Request &req, httplib::Response &res) {
        serveOwned(sim, req, res, owned, noForm, [&](ProjectState &state, Parent &, Json::Value &list) {
            // Set to an array before the loop, so that a parent without children is answered with
            // an empty list and not with null.
            list = Json::Value(Json::arrayValue);
            for (const auto &kv : state.*children) {
                // Reaching the parent is enough: its children are listed whoever is in charge of
                // them. They come in the order of their ids.
                if (parentOf(kv.second) == pathId(req))
                    list.append(toJson(sim, kv.second));
            }
            return true;
        });
    };
}

// A form of changes: `fields` reads the record's own fields; a "title" sent
// may not be blank. False after answering a malformed one.
template <class Fields>
bool readChangeForm(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, Fields fields)
{
    // The checks go from the form itself to the record's own fields and then to the title, and the
    // first failure answers. A title that is not sent passes, so a change may leave it out; a
    // route that needs one has to ask for it itself.
    if (!isForm(req))
        return refused(sim, res, "a form is required.");
    if (!fields())
        return false;
    if (req.has_param("title") && field(req, "title").empty())
        return refused(sim, res, "title: may not be blank.");
    return true;
}

// ----- Projects ---------------------------------------------------------------------

// A new project (or component, below) under the next id; the caller holds the lock.
SimProject &addProject(ProjectState &state, SimProject project)
{
    // The id passed in is overwritten, so callers give 0. The counter only goes up, so an id is
    // not used again after its project is erased. The returned reference is the stored record and
    // stays valid when others are added.
    project.id = state.nextProjectId++;
    return state.projects[project.id] = project;
}

SimComponent &addComponent(ProjectState &state, SimComponent component)
{
    component.id = state.nextComponentId++;
    return state.components[component.id] = component;
}

// A component has one default version: `version` replaces the others.
void keepOnlyDefault(ProjectState &state, const SimSkpVersion &version)
{
    // Clears the flag on the siblings only; `version` is compared by id, so a copy will do, and
    // its own flag must be set by the caller. With the demo data, making version 3 the default
    // clears version 2, while version 4 of component 2 keeps its flag.
    for (auto &kv : state.versions) {
        if (kv.second.componentId == version.componentId && kv.second.id != version.id)
            kv.second.isDefault = 0;
    }
}

void createProject(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    serveSignedIn(sim, req, res, 201, [&](ProjectState &state, int user, Json::Value &body) {
        int status = 0;
        // The title must have text, but the brief only has to be present and may be empty.
        // `status` is filled by the last of the checks, so it is set once they have all passed.
        if (!isForm(req) || field(req, "title").empty() || !req.has_param("brief")
            || !parseId(field(req, "prj_status"), status))
            return refused(sim, res, "title, brief and prj_status are required.");
        // The braces fill SimProject by position: id, userId, title, brief, status. A field added
        // in the middle of the struct would shift the values here and in the demo data.
        body = projectJson(sim, addProject(state, {0, user, field(req, "title"), field(req, "brief"), status}));
        return true;
    });
}

void modifyProject(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    // Lives outside both lambdas because readForm parses the number and `change` stores it.
    // Parsing comes before anything is written, so a refused form leaves the project untouched.
    int status = 0;
    auto readForm = [&] {
        return readChangeForm(sim, req, res, [&] {
            if (req.has_param("prj_status") && !parseId(field(req, "prj_status"), status))
                return refused(sim, res, "prj_status: a whole number is required.");
            return true;
        });
    };
    auto change = [&](ProjectState &, SimProject &project, Json::Value &body) {
        // Each field is written only when it was sent, so a PATCH with just "brief" keeps the
        // title and status.
        if (req.has_param("title"))
            project.title = field(req, "title");
        if (req.has_param("brief"))
            project.brief = field(req, "brief");
        if (req.has_param("prj_status"))
            project.status = status;
        body = projectJson(sim, project);
        return true;
    };
    serveOwned(sim, req, res, &ProjectState::ownedProject, readForm, change);
}

void listProjects(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    serveSignedIn(sim, req, res, 200, [&sim](ProjectState &state, int user, Json::Value &list) {
        list = Json::Value(Json::arrayValue);
        for (const auto &kv : state.projects) {
            // Asks for each project, so the list also holds those the user merely works on. In the
            // demo data user 1003 gets projects 1 and 4 and owns neither.
            if (state.visibleProject(kv.first, user))
                list.append(projectJson(sim, kv.second));
        }
        return true;
    });
}

// ----- Components ----------------------------------------------------------------------

// The fields a component form may carry; false (after answering) when one is
// malformed.
bool readComponentForm(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, int &isMain, int &prj,
                       int &userId)
{
    // A field that is not sent leaves its output as the caller set it, so callers must ask
    // has_param before using a value: 0 may mean "not sent" as well as a sent "0".
    return readChangeForm(sim, req, res, [&] {
        if (req.has_param("is_main") && !parseFlag(field(req, "is_main"), isMain))
            return refused(sim, res, "is_main: 0 or 1.");
        if (req.has_param("prj") && !parseId(field(req, "prj"), prj))
            return refused(sim, res, "prj: a project id is required.");
        if (req.has_param("user") && !parseId(field(req, "user"), userId))
            return refused(sim, res, "user: a user id is required.");
        return true;
    });
}

void createComponent(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    serveSignedIn(sim, req, res, 201, [&](ProjectState &state, int user, Json::Value &body) {
        int isMain = 0, prj = 0, worker = 0;
        if (!readComponentForm(sim, req, res, isMain, prj, worker))
            return false;
        // readComponentForm accepts missing fields because changes use it too, so creating has to
        // demand them here. A blank title has been refused by then.
        if (!req.has_param("is_main") || !req.has_param("title") || !req.has_param("prj") || !req.has_param("user"))
            return refused(sim, res, "is_main, title, prj and user are required.");
        // Only the project's owner adds components; being in charge of one is not enough. The
        // project comes from the form and not from the path, so this is a 400 where serveOwned
        // would answer 404.
        if (!state.ownedProject(prj, user))
            return refused(sim, res, "prj: no such project.");
        // The last value leaves updateTime empty, so componentJson sends the fixed time.
        body = componentJson(sim, addComponent(state, {0, prj, worker, field(req, "title"), isMain, ""}));
        return true;
    });
}

void modifyComponent(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    int isMain = 0, prj = 0, worker = 0;
    auto readForm = [&] { return readComponentForm(sim, req, res, isMain, prj, worker); };
    auto change = [&](ProjectState &, SimComponent &component, Json::Value &body) {
        // The pages may send the project along, but a component cannot be moved: only its present
        // project is accepted. The test stands before the assignments, so a refusal changes
        // nothing.
        if (req.has_param("prj") && prj != component.projectId)
            return refused(sim, res, "prj: the component belongs to another project.");
        if (req.has_param("is_main"))
            component.isMain = isMain;
        if (req.has_param("title"))
            component.title = field(req, "title");
        if (req.has_param("user"))
            component.userId = worker;
        body = componentJson(sim, component);
        return true;
    };
    // Goes through ownedComponent, so the person in charge of a component cannot change it unless
    // the project is theirs.
    serveOwned(sim, req, res, &ProjectState::ownedComponent, readForm, change);
}

// ----- Versions ------------------------------------------------------------------------

void uploadVersion(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    // Checks the token itself and takes the lock only in short stretches, so the MD5 of the upload
    // is computed outside them. A user of 0 ends the handler at once.
    const int user = requireRestToken(sim, req, res);
    if (user == 0)
        return;
    // In a multipart request the plain fields arrive as parts too, so they are read through the
    // file calls. A missing part reads as "", which parseFlag refuses.
    auto text = [&](const char *name) { return req.has_file(name) ? req.get_file_value(name).content : std::string(); };
    int componentId = 0, isDefault = 0;
    if (!req.is_multipart_form_data() || !parseId(text("prj_component"), componentId)
        || !parseFlag(text("is_default"), isDefault) || !req.has_file("skp_file") || !req.has_file("skp_pic")
        || req.get_file_value("skp_file").filename.empty() || req.get_file_value("skp_pic").filename.empty())
        return refuse(sim, res, "prj_component, is_default, skp_file and skp_pic are required.");
    const httplib::MultipartFormData skp = req.get_file_value("skp_file");
    const httplib::MultipartFormData pic = req.get_file_value("skp_pic");
    if (skp.content.empty() || pic.content.empty())
        return refuse(sim, res, "the files may not be empty.");
    // The "md5" part is optional; when it is sent it must equal the digest of the bytes that
    // arrived.
    if (req.has_file("md5") && text("md5") != md5Hex(skp.content))
        return refuse(sim, res, "md5: does not match skp_file.");
    int versionId = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        ProjectState &state = sim.area<ProjectState>();
        // The project's owner and the component's person in charge upload.
        const SimComponent *component = state.visibleComponent(componentId, user);
        // visibleComponent lets in everybody who works on the project, and the second half narrows
        // that to the two allowed. In the demo data user 1003 may upload to component 2 but not to
        // its sibling 1, which 1003 can only read.
        if (!component || (component->userId != user && !state.ownedComponent(componentId, user)))
            return refuse(sim, res, "prj_component: no such component.");
        versionId = state.nextVersionId;
    }
    // For component 2 and number 11 the files go below "prj/2/11/". The "pic_" keeps two parts
    // sent under the same name apart: "villa" twice becomes "villa" and "pic_villa".
    const std::string folder = "prj/" + std::to_string(componentId) + "/" + std::to_string(versionId) + "/";
    SimSkpVersion version = addProjectVersion(sim, componentId, folder + storedName(skp.filename), skp.content,
                                              folder + "pic_" + storedName(pic.filename), pic.content, isDefault);
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        // addProjectVersion returned a copy, so the uploader has to be written to the stored
        // record. It is looked up by id again because the lock was free in between and the version
        // may have been deleted. The copy is then refreshed so that the answer names the uploader.
        auto stored = sim.area<ProjectState>().versions.find(version.id);
        if (stored != sim.area<ProjectState>().versions.end()) {
            stored->second.creatorId = user;
            version = stored->second;
        }
        if (isDefault == 1)
            keepOnlyDefault(sim.area<ProjectState>(), version);
    }
    answerProject(sim, res, versionJson(sim, version), 201);
}

// The pages make a version the default: "is_default" and "prj_component".
void modifyVersion(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    int isDefault = 0, componentId = 0;
    auto readForm = [&] {
        // Both fields may be left out, but one that is sent has to parse.
        if (!isForm(req) || (req.has_param("is_default") && !parseFlag(field(req, "is_default"), isDefault))
            || (req.has_param("prj_component") && !parseId(field(req, "prj_component"), componentId)))
            return refused(sim, res, "a form with is_default (0 or 1) and prj_component is required.");
        return true;
    };
    auto change = [&](ProjectState &state, SimSkpVersion &version, Json::Value &body) {
        if (req.has_param("prj_component") && componentId != version.componentId)
            return refused(sim, res, "prj_component: the version belongs to another component.");
        if (req.has_param("is_default"))
            version.isDefault = isDefault;
        // isDefault is 1 only when the form sent "1". Sending "0" clears this version alone and
        // chooses no successor, so a component can end up without a default and with an empty
        // "default_pic".
        if (isDefault == 1)
            keepOnlyDefault(state, version);
        body = versionJson(sim, version);
        return true;
    };
    // ownedVersion asks for the project's owner, so a person in charge may upload a version but
    // not change it afterwards.
    serveOwned(sim, req, res, &ProjectState::ownedVersion, readForm, change);
}

// ----- Accounts ------------------------------------------------------------------------

void listSubUsers(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    // Answers through replyJson directly, so the status switches do not reach it. For an account
    // without sub-users operator[] adds an empty list to the map and that is what gets listed.
    withRestUser<ProjectState>(sim, req, res,
                               [&](ProjectState &state, int user) { replyJson(res, idNameList(state.subUsers[user])); });
}

// "status" is the answerProject here: 1 for an enterprise account, 0 otherwise.
void isBizUser(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    // Must not go through answerProject, which would put the HTTP status over the "status" that
    // carries the answer.
    withRestUser<ProjectState>(sim, req, res, [&](ProjectState &state, int user) {
        Json::Value body;
        body["status"] = state.bizUsers.count(user) ? 1 : 0;
        replyJson(res, body);
    });
}

// The routes of one kind of record below base: POST creates, GET base + list
// lists, and GET, PATCH and DELETE of base + an id read, change and delete.
void routeRecords(PlatformSim &sim, const std::string &base, const std::string &list, ProjectHandler create,
                  ProjectHandler listAll, ProjectHandler get, ProjectHandler modify, ProjectHandler remove)
{
    // The id pattern takes digits only, so "list" is not mistaken for an id below the same base.
    sim.route("POST", base, bindRoute(sim, create));
    sim.route("GET", base + list, bindRoute(sim, listAll));
    sim.route("GET", base + "([0-9]+)", bindRoute(sim, get));
    sim.route("PATCH", base + "([0-9]+)", bindRoute(sim, modify));
    sim.route("DELETE", base + "([0-9]+)", bindRoute(sim, remove));
}

} // namespace

void installProjectRoutes(PlatformSim &sim)
{
    // Reading and listing are bound to the visible* methods and deleting to the owned* ones, so
    // people in charge can look but only the owner removes.
    const std::string prj = kRestBase + "prj/api/";
    routeRecords(sim, prj, "list", createProject, listProjects, getOwned(&ProjectState::visibleProject, projectJson),
                 modifyProject,
                 deleteOwned(&ProjectState::ownedProject, [](ProjectState &state, int id) { state.eraseProject(id); }));
    // The number after "list/" is the parent's id, not a component's: with the demo data
    // "component/list/4" gives components 5 and 6 as well as 4. Below "skp/" it is the component's
    // id in the same way.
    routeRecords(sim, prj + "component/", "list/([0-9]+)", createComponent,
                 listOwnedChildren(&ProjectState::visibleProject, &ProjectState::components,
                                   [](const SimComponent &c) { return c.projectId; }, componentJson),
                 getOwned(&ProjectState::visibleComponent, componentJson), modifyComponent,
                 deleteOwned(&ProjectState::ownedComponent,
                             [](ProjectState &state, int id) { state.eraseComponent(id); }));
    // Creating goes to uploadVersion, which expects a multipart form, unlike the two kinds of
    // record above. A version has no children, so deleting it is a plain erase from the map.
    routeRecords(sim, prj + "skp/", "list/([0-9]+)", uploadVersion,
                 listOwnedChildren(&ProjectState::visibleComponent, &ProjectState::versions,
                                   [](const SimSkpVersion &v) { return v.componentId; }, versionJson),
                 getOwned(&ProjectState::visibleVersion, versionJson), modifyVersion,
                 deleteOwned(&ProjectState::ownedVersion, [](ProjectState &state, int id) { state.versions.erase(id); }));

    sim.route("GET", kRestBase + "user/sub_users", bindRoute(sim, listSubUsers));
    sim.route("GET", kRestBase + "/user/isBizUser/", bindRoute(sim, isBizUser));
}

// Replaces the whole project state by a fixed set. The tables refer to each other by row number,
// which works only because ids are handed out from 1 in row order; a row inserted in the middle
// shifts all later ids and the references to them.
void loadProjectDemoData(PlatformSim &sim)
{
    // Project id, owner, title, brief, status; then component id, project,
    // person in charge, title, main flag, last update.
    struct DemoProject { int owner; const char *title; const char *brief; int status; };
    struct DemoComponent { int project; int user; const char *title; int isMain; const char *updated; };
    const DemoProject projects[] = {
        {1002, "湖畔别墅", "两层别墅与庭院", 0},                        // 1: the brand's, in progress
        {1002, "城市公寓", "三室两厅的样板间，已交付。", 1},             // 2: done
        {1002, "旧城改造 & 更新 100%", "还没有组件的项目", 7},          // 3: another status, no components
        {1004, "山地酒店", "由设计师创建，品牌负责客房。", 0},           // 4: created by another account
    };
    const DemoComponent components[] = {
        {1, 1002, "别墅", 1, "2026-11-28T16:20:00"},   // 1
        {1, 1003, "庭院", 0, "2026-11-27T11:05:00"},   // 2
        {2, 1002, "公寓", 1, "2026-10-02T08:45:00"},   // 3
        {4, 1004, "酒店", 1, "2026-11-30T14:10:00"},   // 4
        {4, 1002, "客房", 0, "2026-12-01T09:00:00"},   // 5: the brand is in charge
        {4, 1003, "餐厅", 0, "2026-12-02T10:30:00"},   // 6: no default version
    };
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        ProjectState &state = sim.area<ProjectState>();
        // Besides dropping old records this sets the id counters back to 1, which the row numbers
        // rely on, and turns both status switches off.
        state = ProjectState();
        // The brand account is an enterprise with two designers.
        state.bizUsers.insert(1002);
        state.subUsers[1002] = {{1003, "单机用户"}, {1004, "未绑定手机"}};
        for (const DemoProject &d : projects)
            addProject(state, {0, d.owner, d.title, d.brief, d.status});
        for (const DemoComponent &d : components)
            addComponent(state, {0, d.project, d.user, d.title, d.isMain, d.updated});
    }
    // Component, file name, colour, default flag, uploader, time.
    struct DemoVersion { int component; const char *name; uint32_t colour; int isDefault; int creator; const char *time; };
    const DemoVersion versions[] = {
        {1, "villa-old", 0x7a8ea0, 0, 1002, "2026-11-20T10:00:00"},   // 1
        {1, "villa", 0x14acd5, 1, 1002, "2026-11-28T16:20:00"},       // 2: shown first
        {1, "villa-draft", 0xa0c4d8, 0, 1003, "2026-11-29T09:15:00"}, // 3
        {2, "garden", 0x3c9a4e, 1, 1003, "2026-11-27T11:05:00"},      // 4
        {3, "flat", 0xc07a3c, 1, 1002, "2026-10-02T08:45:00"},        // 5
        {4, "hotel", 0x8a5cc0, 1, 1004, "2026-11-30T14:10:00"},       // 6
        {5, "rooms", 0xd05a5a, 1, 1002, "2026-12-01T09:00:00"},       // 7
        {5, "rooms-old", 0xe0a0a0, 0, 1004, "2026-11-25T17:40:00"},   // 8
        {6, "dining-a", 0xd0b040, 0, 1003, "2026-12-02T10:30:00"},    // 9
        {6, "dining-b", 0xe0d080, 0, 1003, "2026-12-02T10:40:00"},    // 10
    };
    // Runs after the components exist, since each row names one by id. keepOnlyDefault is not
    // called here, so the table itself must mark at most one default per component.
    for (const DemoVersion &d : versions) {
        // There is no version number in this path, unlike that of an upload, so the names within
        // one component must differ: version 2 is stored as "prj/1/villa.skp".
        const std::string folder = "prj/" + std::to_string(d.component) + "/";
        // The model file is just a short text with the name in it, so each version gets its own
        // MD5; for "villa" it is 20 bytes long, and 20 is the size reported.
        const SimSkpVersion version =
            addProjectVersion(sim, d.component, folder + d.name + ".skp", std::string("SketchUp model ") + d.name,
                              folder + d.name + ".jpeg", makePng(200, 150, d.colour), d.isDefault);
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        // `version` is a copy, so uploader and time are set on the stored record. Without them the
        // answers would name the project's owner and the fixed time.
        SimSkpVersion &stored = sim.area<ProjectState>().versions[version.id];
        stored.creatorId = d.creator;
        stored.createTime = d.time;
    }
}

} // namespace sim
