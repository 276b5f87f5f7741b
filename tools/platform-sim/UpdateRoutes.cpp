#include "platform-sim/UpdateRoutes.h"

#include "platform-sim/FileRoutes.h"
#include "platform-sim/SessionState.h"
#include "platform-sim/SimRoles.h"

#include <json/json.h>
#include <unistd.h>
#include <zip.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace sim {

namespace {

const std::string kUpdateFilesPath = std::string(kStatic) + "/client/update/";

} // namespace

std::string md5HexUpper(const std::string &bytes)
{
    std::string hex = md5Hex(bytes);
    for (char &c : hex)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}

namespace {

Json::Value packageList(const UpdateState &state, const std::string &host)
{
    Json::Value list(Json::arrayValue);
    if (state.published) {
        Json::Value package;
        Json::Value ver;
        const char *keys[6] = {"Major", "Minor", "Build", "Revision", "MajorRevision", "MinorRevision"};
        for (int i = 0; i < 6; ++i)
            ver[keys[i]] = state.ver[i];
        package["ver"] = ver;
        package["pubTime"] = state.pubTime;
        package["name"] = state.name;
        package["note"] = state.note;
        package["URL"] = "http://" + host + kUpdateFilesPath;
        Json::Value files(Json::arrayValue);
        for (const UpdatePackageFile &f : state.files) {
            Json::Value entry;
            entry["fileRelativePath"] = f.fileRelativePath;
            entry["url"] = f.urlSet ? f.url
                                    : "http://" + host + kUpdateFilesPath + f.fileRelativePath;
            entry["MD5"] = f.md5Set ? f.md5 : md5HexUpper(f.content);
            files.append(entry);
        }
        package["files"] = files;
        package["installFile"] = state.files.size() > 1 ? state.files[1].fileRelativePath : std::string();
        package["exterDesc"] = state.exterDesc;
        Json::Value args(Json::arrayValue);
        for (const std::string &a : state.installArgs)
            args.append(a);
        package["installArgs"] = args;
        list.append(package);
    }
    return list;
}

void handlePublished(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    if (!isForm(req))
        return replyDetail(res, "form data expected");
    if (!req.has_param("name"))
        return replyDetail(res, "name is required");
    int version = 0;
    if (!parseId(field(req, "ver"), version))
        return replyDetail(res, "ver must be a number");

    UpdateState state;
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        state = sim.area<UpdateState>();
    }
    if (!state.rawReply.empty()) {
        res.status = 200;
        res.set_content(state.rawReply, "application/json");
        return;
    }
    Json::Value body(Json::objectValue);
    body["standAloneVersion"] = packageList(state, req.get_header_value("Host"));
    replyJson(res, body);
}

} // namespace

Json::Value publishedPackages(PlatformSim &sim, const std::string &host)
{
    UpdateState state;
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        state = sim.area<UpdateState>();
    }
    return packageList(state, host);
}

void installUpdateRoutes(PlatformSim &sim)
{
    PlatformSim *s = &sim;
    sim.route("POST", std::string(kRest) + "pub/published/",
              [s](const httplib::Request &q, httplib::Response &r) { handlePublished(*s, q, r); });
}

void setUpdateFiles(PlatformSim &sim, const std::vector<UpdatePackageFile> &files)
{
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        sim.area<UpdateState>().files = files;
    }
    for (const UpdatePackageFile &f : files) {
        if (!f.fileRelativePath.empty() && f.fileRelativePath.find('/') == std::string::npos)
            putStaticFile(sim, kUpdateFilesPath + f.fileRelativePath, f.content);
    }
}

void publishUpdate(PlatformSim &sim, int major, int minor, int build, int revision, int majorRevision,
                   int minorRevision, const std::string &notes)
{
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        UpdateState &state = sim.area<UpdateState>();
        state.published = true;
        const int parts[6] = {major, minor, build, revision, majorRevision, minorRevision};
        for (int i = 0; i < 6; ++i)
            state.ver[i] = parts[i];
        state.exterDesc = notes;
        state.rawReply.clear();
    }
    const std::string tag = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build) + "." +
                            std::to_string(revision);
    setUpdateFiles(sim, {incrementalPackage(tag), installerPackage(tag)});
}

std::vector<UpdatePackageFile> updateFiles(PlatformSim &sim)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    return sim.area<UpdateState>().files;
}

UpdatePackageFile incrementalPackage(const std::string &tag)
{
    UpdatePackageFile patch;
    patch.fileRelativePath = "VOQVR_patch_" + tag + ".zip";
    patch.content = makeZip({{"readme_" + tag + ".txt", "incremental package " + tag + "\n"},
                             {"lib/", ""},
                             {"lib/voq_patch.so", "patch library " + tag, 0755}});
    return patch;
}

UpdatePackageFile installerPackage(const std::string &tag)
{
    UpdatePackageFile installer;
    installer.fileRelativePath = "VOQVR_setup_" + tag + ".zip";
    installer.content = makeZip({{"Setup",
                                  "#!/bin/sh\n"
                                  "# The installer of version " + tag + ": records how it was started.\n"
                                  "log=\"$(dirname \"$0\")/setup.log\"\n"
                                  "echo \"$*\" >> \"$log\"\n"
                                  "pwd >> \"$log\"\n",
                                  0755}});
    return installer;
}

std::string makeZip(const std::vector<ZipEntry> &entries)
{
    char path[] = "/tmp/voq-sim-zip-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return std::string();
    close(fd);
    std::string bytes;
    int error = 0;
    zip_t *zip = zip_open(path, ZIP_TRUNCATE, &error);
    bool ok = zip != nullptr;
    for (const ZipEntry &e : entries) {
        if (!ok)
            break;
        const bool folder = !e.link && !e.name.empty() && e.name.back() == '/';
        zip_int64_t index = -1;
        if (folder) {
            index = zip_dir_add(zip, e.name.substr(0, e.name.size() - 1).c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // A copy that libzip frees: the bytes are read only when the archive is written.
            void *copy = e.content.empty() ? nullptr : malloc(e.content.size());
            if (copy)
                memcpy(copy, e.content.data(), e.content.size());
            zip_source_t *source = zip_source_buffer(zip, copy, e.content.size(), copy ? 1 : 0);
            if (!source)
                free(copy);
            index = source ? zip_file_add(zip, e.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
            if (index < 0 && source)
                zip_source_free(source);
        }
        const unsigned type = e.link ? 0120000u : folder ? 0040000u : 0100000u;
        ok = index >= 0 && zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                                            zip_uint32_t((type | (e.mode & 07777)) << 16)) == 0;
        // A fixed time, so the same entries always give the same bytes (and MD5).
        ok = ok && zip_file_set_mtime(zip, zip_uint64_t(index), time_t(1767225600), 0) == 0;
    }
    if (zip && (!ok || zip_close(zip) != 0)) {
        zip_discard(zip);
        ok = false;
    }
    if (ok) {
        FILE *in = fopen(path, "rb");
        if (in) {
            char buffer[65536];
            size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, in)) > 0)
                bytes.append(buffer, n);
            fclose(in);
        }
    }
    unlink(path);
    return bytes;
}

void withdrawUpdate(PlatformSim &sim)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    sim.area<UpdateState>().published = false;
}

void loadUpdateDemoData(PlatformSim &sim)
{
    // The demo publishes the running version, so the run command starts normally.
    publishUpdate(sim, 1, 1, 7, 6, 0, 0, "当前已是最新版本。");
}

} // namespace sim
