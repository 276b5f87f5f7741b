#pragma once

#include "platform-sim/SimHttpServer.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <typeindex>
#include <vector>

namespace sim {

// One part of a multipart/form-data body.
struct MultipartPart
{
    std::string name;         // the "name" of Content-Disposition
    std::string filename;     // its "filename", empty for a text field
    std::string contentType;  // the part's Content-Type, if it has one
    std::multimap<std::string, std::string> headers;  // every header line of the part, as sent
    std::string content;      // the part's bytes
};

// The boundary named by a "multipart/form-data; boundary=..." content type
// (quotes removed), or empty.
std::string multipartBoundary(const std::string &contentType);
// Splits a multipart body strictly: it must open with "--" + boundary + CRLF,
// separate parts with CRLF "--" boundary CRLF, and close with CRLF "--"
// boundary "--". False (and `parts` as far as it got) when it does not.
bool parseMultipart(const std::string &body, const std::string &boundary, std::vector<MultipartPart> *parts);

// Splits "a=1&b=x%3Dy" into decoded pairs as servers do: each field at its
// first "=", "+" read as a blank. (httplib's own parser cuts a value that
// holds a "=" and is not used for what the stand-in records or hands on.)
void parseQueryText(const std::string &text, std::multimap<std::string, std::string> *params);

// One request as the stand-in received it, kept so tests can assert on exact bytes.
struct RecordedRequest
{
    std::string method;
    std::string path;     // decoded path, without the query
    std::string target;   // path and query exactly as sent
    std::string body;     // raw body bytes
    std::multimap<std::string, std::string> headers;
    std::multimap<std::string, std::string> params;  // query and url-encoded form fields, decoded
    // Multipart bodies: the parts, and whether the body was well formed.
    std::vector<MultipartPart> parts;
    bool multipartOk = false;
    // The client's port: requests that share it came over one connection.
    int remotePort = 0;

    std::string header(const std::string &name) const;
    bool hasHeader(const std::string &name) const;
    std::string param(const std::string &name) const;
    bool hasParam(const std::string &name) const { return params.count(name) > 0; }
    // The first part named `name`, or null.
    const MultipartPart *part(const std::string &name) const;
};

// How the next matching request(s) should fail instead of being served.
struct Fault
{
    enum class Kind {
        Status,       // answer with `status` and `body`
        Silent,       // send nothing for `delayMs` (the client times out first), then
                      // announce one byte and close without it
        Slow,         // serve normally, but only after `delayMs`
        Truncated,    // announce the full length of `body`, send half of it, close
        NotJson,      // answer 200 with a body that is not JSON
        Body,         // answer `status` (200 by default) with `body` as given (e.g. JSON with a wrong member type)
        Trickle,      // serve `body` in small pieces with `delayMs` between them
        CutBody,      // the route's own answer, its head whole and its body closed after
                      // `cutAfter` bytes, short of its length
    };
    Kind kind = Kind::Status;
    int status = 500;
    int delayMs = 0;
    std::string body;
    std::string contentType = "application/json";
    int times = 1;        // how many requests it applies to; -1 for every one
    int skip = 0;         // matching requests served as usual before it applies
    uint64_t cutAfter = 0;  // CutBody: body bytes sent before the connection closes
};

class PlatformSim
{
public:
    PlatformSim();
    ~PlatformSim();
    PlatformSim(const PlatformSim &) = delete;
    PlatformSim &operator=(const PlatformSim &) = delete;

    // Binds 127.0.0.1 (port 0 picks a free one) and serves on a thread of its own.
    bool start(int port = 0);
    void stop();
    int port() const { return m_port; }
    // "http://127.0.0.1:<port>", no final "/".
    std::string origin() const;

    // A second listener on a free loopback port that speaks HTTPS with the
    // certificate and private key of the given PEM files and serves the same
    // routes, faults and records. False when it cannot start. stop() ends it.
    bool startTls(const std::string &certPemPath, const std::string &keyPemPath);
    // "https://127.0.0.1:<port>", no final "/"; empty before startTls.
    std::string tlsOrigin() const;

    // Requests received so far, oldest first (faulted ones included).
    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo(const std::string &path) const;
    void clearRequests();
    // Number of requests whose path is exactly `path`.
    int hits(const std::string &path) const;

    // The next request(s) whose path starts with `pathPrefix` fail as `fault` says.
    void addFault(const std::string &pathPrefix, const Fault &fault);
    void clearFaults();

    // Fills the in-memory state with the demo data set of the run command.
    void loadDemoData();

    // Registers a handler for `method` ("GET", "POST", "PUT", "DELETE", "PATCH")
    // and a path pattern (a regular expression, as httplib takes it). Every
    // request is recorded and may be failed by a fault before the handler runs.
    // The handler sees the raw body in req.body whatever its type; url-encoded
    // form fields are in req.params (no size limit) and multipart parts in
    // req.files, as httplib would put them.
    void route(const std::string &method, const std::string &pattern, httplib::Server::Handler handler);

    // The underlying server, for what route() does not cover.
    httplib::Server &server() { return m_server; }

    // Per-area state, created on first use: each group of routes keeps its own
    // struct here. Take lock() around every access from a handler or a test.
    template <class T>
    T &area()
    {
        std::lock_guard<std::recursive_mutex> guard(m_stateMutex);
        auto &slot = m_areas[std::type_index(typeid(T))];
        if (!slot)
            slot = std::shared_ptr<void>(new T(), [](void *p) { delete static_cast<T *>(p); });
        return *static_cast<T *>(slot.get());
    }
    std::recursive_mutex &lock() { return m_stateMutex; }

    // Waits up to `ms`, returning early when the server is stopping.
    void pause(int ms);

    // From now on every text a person reads in a JSON answer ends in markup
    // (markedTextTail()): the client must show it as written.
    void setMarkedTexts(bool on) { m_markedTexts = on; }
    bool markedTexts() const { return m_markedTexts; }

private:
    // Answers the request as a fault says, or leaves it to the route (false);
    // *cutAfter is set when the route's answer is to be cut (CutBody).
    bool applyFault(const httplib::Request &req, httplib::Response &res, int64_t *cutAfter);
    void record(const httplib::Request &req);
    // Makes the answer's body stop after `keep` bytes (Fault::Kind::CutBody).
    static void cutBody(httplib::Response &res, uint64_t keep);
    void serve(const httplib::Request &req, httplib::Response &res, std::string body,
               const httplib::Server::Handler &handler);
    bool routedWithBody(const std::string &method, const std::string &path);
    // Handlers, thread pool and limits every listener shares.
    void configure(httplib::Server &server);
    // Runs a bound server's accept loop on `thread`; false when it did not start.
    static bool serveOn(httplib::Server &server, std::thread &thread);

    std::mutex m_routeMutex;
    std::vector<std::pair<std::string, std::regex>> m_bodyRoutes;  // method, pattern

    SimHttpServer m_server;
    std::thread m_thread;
    int m_port = 0;
    // Every route, to be registered again on the TLS listener.
    std::vector<std::function<void(httplib::Server &)>> m_registrations;
    std::unique_ptr<httplib::SSLServer> m_tlsServer;
    std::thread m_tlsThread;
    int m_tlsPort = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_markedTexts{false};
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseCv;

    mutable std::mutex m_logMutex;
    std::vector<RecordedRequest> m_requests;

    std::mutex m_faultMutex;
    std::vector<std::pair<std::string, Fault>> m_faults;

    std::recursive_mutex m_stateMutex;
    std::map<std::type_index, std::shared_ptr<void>> m_areas;
};

// Route groups. Each lives in its own source file and registers its handlers on
// the server; the constructor calls every one of them.
void installTransportRoutes(PlatformSim &sim);
void installSessionRoutes(PlatformSim &sim);
void installAccountRoutes(PlatformSim &sim);
void installFileRoutes(PlatformSim &sim);
void installCatalogueRoutes(PlatformSim &sim);
void installRuntimeRoutes(PlatformSim &sim);
void installUpdateRoutes(PlatformSim &sim);
void installRoomRoutes(PlatformSim &sim);
void installFrandleRoutes(PlatformSim &sim);
void installBugReportRoutes(PlatformSim &sim);
void installCollectionRoutes(PlatformSim &sim);
void installModelLibraryRoutes(PlatformSim &sim);
void installPanoramaRoutes(PlatformSim &sim);
void installMaterialRoutes(PlatformSim &sim);
void installProjectRoutes(PlatformSim &sim);
void installWebRoutes(PlatformSim &sim);
void installModelDetailRoutes(PlatformSim &sim);
void installPaymentRoutes(PlatformSim &sim);

// Demo data of each group, filled by loadDemoData().
void loadSessionDemoData(PlatformSim &sim);
void loadFileDemoData(PlatformSim &sim);
void loadCatalogueDemoData(PlatformSim &sim);
void loadRuntimeDemoData(PlatformSim &sim);
void loadUpdateDemoData(PlatformSim &sim);
void loadRoomDemoData(PlatformSim &sim);  // after loadRuntimeDemoData: it adds to its scenes
// The scene library's cards and details (every scene on sale gets their keys)
// and more scenes on sale, the odd ones a client meets among them; after
// loadRoomDemoData.
void loadSceneLibraryDemoData(PlatformSim &sim);
// The scene library's filter lists (spaces, styles, cities, brands with logos,
// industries) and the library scenes' filter values; after loadSceneLibraryDemoData.
void loadSceneFilterDemoData(PlatformSim &sim);
void loadFrandleDemoData(PlatformSim &sim);
// More sibling-tool projects and shared scenes for the project page; the
// stand-in program loads them after loadDemoData().
void loadProjectPageDemoData(PlatformSim &sim);
void loadCollectionDemoData(PlatformSim &sim);
void loadMaterialDemoData(PlatformSim &sim);
void loadModelLibraryDemoData(PlatformSim &sim);
void loadPanoramaDemoData(PlatformSim &sim);
// Adds perType single-space and perType multi-space panoramas to the account
// (enough for several pages of the panorama page).
void addPanoramaShowcase(PlatformSim &sim, int user, int perType);
void loadProjectDemoData(PlatformSim &sim);
// The plan configurations of the demo scenes (standard scenes get their
// "configUrl"), the sibling-tool plans' own, and the material and mesh files
// they name (after the room and sibling-tool data).
void loadPlanConfigDemoData(PlatformSim &sim);
// The packages named by the scenes' "ue4Uri" (after every other group's data).
void loadScenePackageDemoData(PlatformSim &sim);
// The scene's package becomes a served package holding a player package of
// pakBytes bytes, built on the disk (in a folder removed with the server)
// and read from there at each request. False, with a reason, when the scene
// is unknown or the package could not be built (7zz missing).
bool putLargeScenePackage(PlatformSim &sim, int sceneId, uint64_t pakBytes, std::string *error = nullptr);
// The scenes' package addresses on the static host become full addresses of
// this server once its port is known (the client downloads only "http:"
// addresses). Called by start() and by loadDemoData() of a started server.
void qualifySceneAddresses(PlatformSim &sim);
// The same for the scenes' plan configurations, the sibling-tool
// materials' addresses and the tool's projects (package) and plans (cover,
// configuration).
void qualifyPlanAddresses(PlatformSim &sim);
// The same for the push messages' pictures and pages and the news channels.
void qualifyNewsAddresses(PlatformSim &sim);

} // namespace sim
