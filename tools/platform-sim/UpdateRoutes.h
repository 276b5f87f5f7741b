#pragma once

#include "platform-sim/PlatformSim.h"

#include <json/value.h>

#include <string>
#include <vector>

// The REST host's update check: POST "/rest/pub/published/" with the form
// fields "name" (last login account, may be empty) and "ver" (the client's
// packed version number). The answer lists the published package, newest
// first, as {"standAloneVersion": [ {ver, pubTime, name, note, URL, files,
// installFile, exterDesc, installArgs} ]} (each file's "MD5" in 32 upper-case
// hex digits, as the updater compares them), or an empty list while nothing is
// published. A request without the form type or with a "ver" that is not a
// number is answered 400.
namespace sim {

struct UpdatePackageFile
{
    std::string fileRelativePath;  // also the name the file is served under
    std::string content;           // bytes served at /static/client/update/<fileRelativePath>
    // Sent as they are when set; otherwise the served address and the MD5 of `content`.
    std::string url;
    std::string md5;               // default: md5HexUpper(content)
    bool urlSet = false;
    bool md5Set = false;
};

struct UpdateState
{
    bool published = true;
    int ver[6] = {1, 1, 7, 6, 0, 0};  // Major, Minor, Build, Revision, MajorRevision, MinorRevision
    std::string pubTime = "2026-01-01 08:00:00";
    std::string name = "VOQVR";
    std::string note = "";
    std::string exterDesc;             // release notes
    std::vector<UpdatePackageFile> files;  // 0: incremental package, 1: full installer
    std::vector<std::string> installArgs = {"/VERYSILENT"};
    std::string rawReply;              // when set, answered instead (malformed replies)
};

// The MD5 of bytes as the update check sends it: 32 upper-case hex digits.
std::string md5HexUpper(const std::string &bytes);

// One entry of a zip archive the stand-in builds: a file with its Unix mode
// bits, a folder (name ending in "/"), or a link whose target is `content`.
struct ZipEntry
{
    std::string name;
    std::string content;
    unsigned mode = 0644;
    bool link = false;
};
// The bytes of a zip archive holding the entries, in order (empty on failure).
std::string makeZip(const std::vector<ZipEntry> &entries);

// The packages publishUpdate serves for a version tag ("1.1.7.7"): the
// incremental package, a zip of a small folder ("readme_<tag>.txt" and
// "lib/voq_patch.so"), and the full installer package, a zip holding the
// script "Setup" (mode 0755), which appends its arguments and then its working
// folder, one line each, to "setup.log" beside itself.
UpdatePackageFile incrementalPackage(const std::string &tag);
UpdatePackageFile installerPackage(const std::string &tag);

// Publishes a package: version parts, release notes and two files (the
// incremental package and the full installer, as above), each served by the stand-in.
void publishUpdate(PlatformSim &sim, int major, int minor, int build, int revision, int majorRevision,
                   int minorRevision, const std::string &notes);
// The published package as the update answers list it ("standAloneVersion"),
// its file addresses on the host (the request's "Host"); empty while nothing is published.
Json::Value publishedPackages(PlatformSim &sim, const std::string &host);
// Nothing published: the answer holds an empty list.
void withdrawUpdate(PlatformSim &sim);
// Registers (or replaces) the files of the published package and serves them.
void setUpdateFiles(PlatformSim &sim, const std::vector<UpdatePackageFile> &files);
// The files of the published package.
std::vector<UpdatePackageFile> updateFiles(PlatformSim &sim);

} // namespace sim
