#include "platform-sim/UserCenterSceneRoutes.h"
#include "platform-sim/AdminRoutes.h"
#include "platform-sim/PlatformSim.h"
#include "platform-sim/SimHttp.h"

#include <chrono>
#include <cstring>
#include <strings.h>

namespace sim {

namespace {

// Where the pre-routing step keeps a multipart request's own content type
// while httplib reads the body as plain bytes (it would otherwise take the
// parts apart and drop the raw body that tests assert on).
const char kStashedContentType[] = "X-Sim-Multipart-Content-Type";
// Marks a request that a route has recorded, so a 404 it answers is not
// recorded a second time by the error handler.
const char kRecordedMark[] = "X-Sim-Recorded";

// A text shorter than the prefix compares unequal, so it needs no length check. Upper and lower
// case count as different.
bool startsWith(const std::string &text, const char *prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Takes off spaces and tabs only; a text of nothing else becomes empty.
std::string trim(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The value of `key="..."` (or key=token) inside a Content-Disposition line.
std::string dispositionParam(const std::string &line, const std::string &key)
{
    size_t pos = 0;
    while ((pos = line.find(key + "=", pos)) != std::string::npos) {
        // Guards against a key that is the tail of a longer one: looking for "name" in a line that
        // starts with filename="a.png" first hits the end of "filename", where the character
        // before is "e", and the search goes on behind it.
        const bool atStart = pos == 0 || line[pos - 1] == ' ' || line[pos - 1] == ';';
        pos += key.size() + 1;
        if (!atStart)
            continue;
        if (pos < line.size() && line[pos] == '"') {
            const size_t end = line.find('"', pos + 1);
            // Without a closing quote the rest of the line is the value.
            return end == std::string::npos ? line.substr(pos + 1) : line.substr(pos + 1, end - pos - 1);
        }
        const size_t end = line.find(';', pos);
        return trim(line.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    }
    return {};
}

} // namespace

// Adds to params without clearing it, so a query and a form body can be read into the same map.
// Repeated keys are all kept and empty pieces skipped: "a=1&&b&a=2" gives a=1, b with an empty
// value, and a=2.
void parseQueryText(const std::string &text, std::multimap<std::string, std::string> *params)
{
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('&', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string field = text.substr(pos, end - pos);
        if (!field.empty()) {
            const size_t eq = field.find('=');
            const std::string key = field.substr(0, eq);
            const std::string value = eq == std::string::npos ? std::string() : field.substr(eq + 1);
            // Decoding comes after the split, so an encoded "&" or "=" stays inside its value. The
            // true also turns "+" into a space.
            params->emplace(httplib::detail::decode_url(key, true), httplib::detail::decode_url(value, true));
        }
        pos = end + 1;
    }
}

// The query of a target (after its first "?"), fields and form fields of a
// url-encoded body, read again with parseQueryText.
void reparseParams(httplib::Request &req, const std::string &target)
{
    // Drops what httplib parsed itself; without this each field would be there twice.
    req.params.clear();
    const size_t q = target.find('?');
    if (q != std::string::npos)
        parseQueryText(target.substr(q + 1), &req.params);
    // A prefix test, so a charset behind the type does not matter.
    if (startsWith(req.get_header_value("Content-Type"), "application/x-www-form-urlencoded"))
        parseQueryText(req.body, &req.params);
}

// Empty when the type is not multipart or names no boundary; parseMultipart refuses an empty
// boundary, so callers may pass the result straight on.
std::string multipartBoundary(const std::string &contentType)
{
    if (!startsWith(contentType, "multipart/form-data"))
        return {};
    const size_t pos = contentType.find("boundary=");
    if (pos == std::string::npos)
        return {};
    // The 9 is the length of "boundary=". From multipart/form-data; boundary="ab"; x=1 this takes
    // "ab" with its quotes, up to the semicolon, and the quotes go last.
    std::string boundary = contentType.substr(pos + 9);
    const size_t semicolon = boundary.find(';');
    if (semicolon != std::string::npos)
        boundary.erase(semicolon);
    boundary = trim(boundary);
    if (boundary.size() >= 2 && boundary.front() == '"' && boundary.back() == '"')
        boundary = boundary.substr(1, boundary.size() - 2);
    return boundary;
}

// Strict on purpose of its result: true only when the body starts with the boundary and ends with
// the closing one. Parts are added as they are found, so after a false the earlier ones may
// already be in the list. parts may be null for a mere check.
bool parseMultipart(const std::string &body, const std::string &boundary, std::vector<MultipartPart> *parts)
{
    if (boundary.empty())
        return false;
    // The first boundary has no line break before it, while the later ones do. That break belongs
    // to the delimiter and so never ends up in a part's content.
    const std::string opening = "--" + boundary + "\r\n";
    const std::string delimiter = "\r\n--" + boundary;
    if (body.compare(0, opening.size(), opening) != 0)
        return false;
    size_t pos = opening.size();
    while (true) {
        const size_t headerEnd = body.find("\r\n\r\n", pos);
        const size_t next = body.find(delimiter, pos);
        // Header lines that run into the next boundary without a blank line, or a part with no
        // boundary after it, make the whole body malformed.
        if (headerEnd == std::string::npos || next == std::string::npos || headerEnd > next)
            return false;
        MultipartPart part;
        size_t line = pos;
        while (line < headerEnd) {
            size_t eol = body.find("\r\n", line);
            if (eol > headerEnd)
                eol = headerEnd;
            const std::string text = body.substr(line, eol - line);
            const size_t colon = text.find(':');
            if (colon == std::string::npos)
                return false;
            const std::string name = text.substr(0, colon);
            const std::string value = trim(text.substr(colon + 1));
            part.headers.emplace(name, value);
            // Header names are compared without regard to case. The name and filename of the part
            // both come from this one line.
            if (strcasecmp(name.c_str(), "Content-Disposition") == 0) {
                part.name = dispositionParam(value, "name");
                part.filename = dispositionParam(value, "filename");
            } else if (strcasecmp(name.c_str(), "Content-Type") == 0) {
                part.contentType = value;
            }
            line = eol + 2;
        }
        part.content = body.substr(headerEnd + 4, next - headerEnd - 4);
        if (parts)
            parts->push_back(std::move(part));
        pos = next + delimiter.size();
        // Two dashes after a boundary close the body, and then only one line break or nothing may
        // follow. A plain line break opens another part; anything else means the text merely began
        // like the boundary.
        if (body.compare(pos, 2, "--") == 0)
            return body.compare(pos + 2, std::string::npos, "\r\n") == 0 || pos + 2 == body.size();
        if (body.compare(pos, 2, "\r\n") != 0)
            return false;
        pos += 2;
    }
}

// The first header of that name, whatever its case. A missing header and an empty one both give an
// empty string; hasHeader() tells them apart.
std::string RecordedRequest::header(const std::string &name) const
{
    for (const auto &kv : headers) {
        if (strcasecmp(kv.first.c_str(), name.c_str()) == 0)
            return kv.second;
    }
    return {};
}

bool RecordedRequest::hasHeader(const std::string &name) const
{
    for (const auto &kv : headers) {
        if (strcasecmp(kv.first.c_str(), name.c_str()) == 0)
            return true;
    }
    return false;
}

// The pointer belongs to this record. requests() and requestsTo() return copies, so the copy must
// be kept for as long as the part is used.
const MultipartPart *RecordedRequest::part(const std::string &name) const
{
    for (const auto &p : parts) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

// When a field was sent more than once this gives one of its values; params holds them all.
std::string RecordedRequest::param(const std::string &name) const
{
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

// httplib tries the handlers of a method in the order they were registered and takes the first
// match, so where patterns overlap the order of these calls decides which area answers.
PlatformSim::PlatformSim()
{
    configure(m_server);
    installTransportRoutes(*this);
    installSessionRoutes(*this);
    installAccountRoutes(*this);
    installFileRoutes(*this);
    installCatalogueRoutes(*this);
    installRuntimeRoutes(*this);
    installUpdateRoutes(*this);
    installRoomRoutes(*this);
    installFrandleRoutes(*this);
    installBugReportRoutes(*this);
    installCollectionRoutes(*this);
    installModelLibraryRoutes(*this);
    installPanoramaRoutes(*this);
    installPaymentRoutes(*this);
    installMaterialRoutes(*this);
    installProjectRoutes(*this);
    installWebRoutes(*this);
    installModelDetailRoutes(*this);
    installAdminRoutes(*this);
    installUserCenterSceneRoutes(*this);
}

// Applied to both the plain and the secure server, so faults, the log and multipart bodies behave
// alike on each.
void PlatformSim::configure(httplib::Server &server)
{
    // Silent and slow faults hold a worker each; keep enough of them.
    server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    server.set_keep_alive_max_count(100);
    server.set_error_handler([this](const httplib::Request &req, httplib::Response &res) {
        // Unknown paths are recorded too, so a test sees a request that went astray.
        if (res.status == 404) {
            // serve() puts the mark on requests it has logged; those without it reached no route.
            if (!req.has_header(kRecordedMark))
                record(req);
            // A handler's own 404 page, such as the one for an unknown panorama, is kept.
            if (res.body.empty())
                res.set_content("{\"detail\":\"Not found.\"}", "application/json");
        }
    });
    // A multipart request to a route() path is read as plain bytes; serve()
    // puts its content type back before anyone sees the request.
    server.set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &) {
        // Paths without a body route are left alone: httplib then takes the parts apart itself,
        // and record() reads them from its files.
        if (startsWith(req.get_header_value("Content-Type"), "multipart/form-data")
            && routedWithBody(req.method, req.path)) {
            // httplib hands the request over as const, yet goes on to read the body by the headers
            // of this same object, so the change has to be made in place.
            auto &headers = const_cast<httplib::Request &>(req).headers;
            const std::string type = req.get_header_value("Content-Type");
            headers.erase("Content-Type");
            headers.emplace("Content-Type", "application/octet-stream");
            headers.emplace(kStashedContentType, type);
        }
        // Lets httplib go on to its normal routing.
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

PlatformSim::~PlatformSim()
{
    // Handlers hold this object's address and a thread must not be destroyed while joinable, so
    // both listeners are joined first.
    stop();
}

bool PlatformSim::serveOn(httplib::Server &server, std::thread &thread)
{
    // Shared with the thread, which may set it long after this function has returned.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    thread = std::thread([&server, ended] {
        server.listen_after_bind();
        *ended = true;
    });
    // httplib's stop() does nothing until the accept loop runs, so a stop()
    // right after start() would leave the thread serving for ever.
    while (!server.is_running() && !*ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // False when the listener ended before it was ever seen running. The server must be bound
    // before this is called.
    return !*ended || server.is_running();
}

bool PlatformSim::start(int port)
{
    // A second start() keeps the running listener and its port, even if another port is asked for.
    if (m_thread.joinable())
        return true;
    // Left set by an earlier stop(), it would make every pause() return at once.
    m_stopping = false;
    if (port == 0) {
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port <= 0)
            return false;
    } else {
        if (!m_server.bind_to_port("127.0.0.1", port))
            return false;
        m_port = port;
    }
    // Stored addresses get origin() put in front, which needs the bound port; doing it before the
    // listener runs means that no client is served a bare path.
    qualifySceneAddresses(*this);
    qualifyPlanAddresses(*this);
    qualifyNewsAddresses(*this);
    return serveOn(m_server, m_thread);
}

// Does nothing but report success when the secure listener already runs. False means that the
// certificate or key could not be used, or that no port could be bound.
bool PlatformSim::startTls(const std::string &certPemPath, const std::string &keyPemPath)
{
    if (m_tlsThread.joinable())
        return true;
    m_tlsServer = std::make_unique<httplib::SSLServer>(certPemPath.c_str(), keyPemPath.c_str());
    if (!m_tlsServer->is_valid())
        return false;
    configure(*m_tlsServer);
    {
        // Repeats the routes known at this moment. A route added later goes to the plain server
        // only, so routes have to be added before this call.
        std::lock_guard<std::mutex> guard(m_routeMutex);
        for (const auto &registration : m_registrations)
            registration(*m_tlsServer);
    }
    // The secure listener waits for a kept connection's next request in one
    // piece, which a stop() has to wait out: keep that wait short, as clients
    // keep their connections between requests.
    m_tlsServer->set_keep_alive_timeout(1);
    m_tlsPort = m_tlsServer->bind_to_any_port("127.0.0.1");
    if (m_tlsPort <= 0)
        return false;
    return serveOn(*m_tlsServer, m_tlsThread);
}

std::string PlatformSim::tlsOrigin() const
{
    // Empty until a secure port has been bound, so a caller can tell that there is no secure
    // listener.
    return m_tlsPort > 0 ? "https://127.0.0.1:" + std::to_string(m_tlsPort) : std::string();
}

void PlatformSim::stop()
{
    {
        // Under the mutex, so a handler between its check and its wait cannot
        // miss the wake-up.
        std::lock_guard<std::mutex> guard(m_pauseMutex);
        m_stopping = true;
    }
    // Must come before the joins: a worker held in a long pause() would otherwise keep its server
    // from finishing until the delay had run out.
    m_pauseCv.notify_all();
    // The joinable checks let stop() be called twice, or with only one of the listeners started.
    if (m_thread.joinable()) {
        m_server.stop();
        m_thread.join();
    }
    if (m_tlsThread.joinable()) {
        m_tlsServer->stop();
        m_tlsThread.join();
    }
}

std::string PlatformSim::origin() const
{
    // Good for use only once start() has bound the port.
    return "http://127.0.0.1:" + std::to_string(m_port);
}

void PlatformSim::pause(int ms)
{
    std::unique_lock<std::mutex> guard(m_pauseMutex);
    // Returns early when stop() is called and at once when it already was. The condition also
    // covers wake-ups that have no cause.
    m_pauseCv.wait_for(guard, std::chrono::milliseconds(ms), [this] { return m_stopping.load(); });
}

void PlatformSim::record(const httplib::Request &req)
{
    RecordedRequest r;
    r.method = req.method;
    r.path = req.path;
    // When the request carries its original target in this header, that one is logged, and the
    // header itself is left out below, so a test sees just what the client sent.
    r.target = req.has_header(SimHttpServer::kOriginalTargetHeader)
                   ? req.get_header_value(SimHttpServer::kOriginalTargetHeader)
                   : req.target;
    r.body = req.body;
    r.remotePort = req.remote_port;
    for (const auto &kv : req.headers) {
        if (strcasecmp(kv.first.c_str(), SimHttpServer::kOriginalTargetHeader) != 0)
            r.headers.insert(kv);
    }
    // The fields are parsed from the logged target and the raw body, in a request of its own,
    // because req is const and its params may have been read differently.
    httplib::Request fields;
    fields.headers = req.headers;
    fields.body = req.body;
    reparseParams(fields, r.target);
    r.params = fields.params;
    const std::string boundary = multipartBoundary(req.get_header_value("Content-Type"));
    if (!boundary.empty() && !req.body.empty()) {
        // False in multipartOk marks a malformed body; the parts found before the error are still
        // listed.
        r.multipartOk = parseMultipart(req.body, boundary, &r.parts);
    } else {
        // Here there was no raw multipart body to read, so the parts are those httplib took apart,
        // if it found any.
        for (const auto &kv : req.files) {
            MultipartPart part;
            part.name = kv.second.name;
            part.filename = kv.second.filename;
            part.contentType = kv.second.content_type;
            part.content = kv.second.content;
            r.parts.push_back(std::move(part));
        }
    }
    // Taken only for the append, so parsing a large body does not hold up other requests.
    std::lock_guard<std::mutex> guard(m_logMutex);
    m_requests.push_back(std::move(r));
}

std::vector<RecordedRequest> PlatformSim::requests() const
{
    // Returns a copy made under the mutex, which a test can walk while the server goes on logging.
    std::lock_guard<std::mutex> guard(m_logMutex);
    return m_requests;
}

std::vector<RecordedRequest> PlatformSim::requestsTo(const std::string &path) const
{
    std::vector<RecordedRequest> out;
    std::lock_guard<std::mutex> guard(m_logMutex);
    for (const auto &r : m_requests) {
        // The path must match exactly and has no query in it.
        if (r.path == path)
            out.push_back(r);
    }
    return out;
}

int PlatformSim::hits(const std::string &path) const
{
    return int(requestsTo(path).size());
}

void PlatformSim::clearRequests()
{
    std::lock_guard<std::mutex> guard(m_logMutex);
    m_requests.clear();
}

void PlatformSim::addFault(const std::string &pathPrefix, const Fault &fault)
{
    std::lock_guard<std::mutex> guard(m_faultMutex);
    // Order matters: applyFault() takes the first fault whose prefix fits, so one added early for
    // a short prefix hides a later one for a longer path.
    m_faults.emplace_back(pathPrefix, fault);
}

void PlatformSim::clearFaults()
{
    std::lock_guard<std::mutex> guard(m_faultMutex);
    m_faults.clear();
}

// True means that res is the final answer and the handler must not run. False means that the
// handler still answers, perhaps after a delay or with its body to be cut after *cutAfter bytes.
bool PlatformSim::applyFault(const httplib::Request &req, httplib::Response &res, int64_t *cutAfter)
{
    Fault fault;
    {
        std::lock_guard<std::mutex> guard(m_faultMutex);
        auto it = m_faults.begin();
        for (; it != m_faults.end(); ++it) {
            if (req.path.compare(0, it->first.size(), it->first) == 0)
                break;
        }
        if (it == m_faults.end())
            return false;
        // A skipped request is let through whole: faults further down the list are not tried for
        // it. With skip 1 and times 1 the first request is normal, the second gets the fault and
        // the third is normal again.
        if (it->second.skip > 0) {
            --it->second.skip;
            return false;
        }
        // Copied, because the entry may be erased on the next lines and the mutex must not be held
        // through a pause.
        fault = it->second;
        // With times 2 the first use leaves 1 and the second reaches 0 and removes the fault. A
        // times of 0 from the start never runs out and stays until clearFaults().
        if (it->second.times > 0 && --it->second.times == 0)
            m_faults.erase(it);
    }
    switch (fault.kind) {
    case Fault::Kind::Slow:
        pause(fault.delayMs);
        return false;  // then the real handler answers
    case Fault::Kind::CutBody:
        *cutAfter = int64_t(fault.cutAfter);
        return false;  // the real handler answers, and its body is cut
    case Fault::Kind::Status:
        res.status = fault.status;
        res.set_content(fault.body, fault.contentType.c_str());
        return true;
    case Fault::Kind::NotJson:
        res.status = 200;
        res.set_content(fault.body.empty() ? std::string("<html>502 Bad Gateway</html>") : fault.body, "text/html");
        return true;
    case Fault::Kind::Body:
        // A status of 500 goes out as 200 for this kind; a real 500 needs the Status kind.
        res.status = fault.status == 500 ? 200 : fault.status;
        res.set_content(fault.body, fault.contentType.c_str());
        return true;
    case Fault::Kind::Silent:
        pause(fault.delayMs);
        res.status = 200;
        // Announces one byte and then fails to deliver it, so after the silence the connection
        // closes without a body.
        res.set_content_provider(1, "application/json",
                                 [](size_t, size_t, httplib::DataSink &) { return false; });
        return true;
    case Fault::Kind::Truncated: {
        const std::string body = fault.body;
        res.status = 200;
        // Announces the full length but sends half. Of 10 bytes the first call writes 5, and the
        // next one, at offset 5, returns false. A body of one byte has a half of 0 and sends
        // nothing.
        res.set_content_provider(body.size(), fault.contentType.c_str(),
                                 [body](size_t offset, size_t, httplib::DataSink &sink) {
                                     const size_t half = body.size() / 2;
                                     if (offset < half)
                                         sink.write(body.data() + offset, half - offset);
                                     return offset < half;  // false closes the connection short
                                 });
        return true;
    }
    case Fault::Kind::Trickle: {
        const std::string body = fault.body;
        const int delay = fault.delayMs;
        // The whole body from its first byte, as a 200 says: httplib would
        // otherwise cut a requested range out of it under that 200 (a
        // resume answered "whole" with the bytes of its range).
        const_cast<httplib::Request &>(req).ranges.clear();
        res.status = 200;
        res.set_content_provider(body.size(), fault.contentType.c_str(),
                                 [this, body, delay](size_t offset, size_t, httplib::DataSink &sink) {
                                     // Ends the transfer when the simulator stops; since pause()
                                     // no longer waits then, the rest would otherwise go out at
                                     // full speed.
                                     if (m_stopping)
                                         return false;
                                     // One piece for each delay: 200 bytes go out as 64, 64, 64
                                     // and 8, with a pause before each.
                                     const size_t piece = std::min<size_t>(64, body.size() - offset);
                                     pause(delay);
                                     sink.write(body.data() + offset, piece);
                                     return true;
                                 });
        return true;
    }
    }
    return false;
}

void PlatformSim::cutBody(httplib::Response &res, uint64_t keep)
{
    // A body of known length, from a provider or as a string, goes out
    // through a provider that stops after `keep` bytes: the connection then
    // closes short of the announced length.
    if (res.is_chunked_content_provider_)
        return;
    // These members with a trailing underscore are httplib's own internals, so a change of the
    // library has to be checked against this function.
    httplib::ContentProvider inner = res.content_provider_;
    const uint64_t length = inner ? res.content_length_ : res.body.size();
    if (!inner) {
        // A provider is a copyable function, so its copies share one body and do not each carry
        // the bytes.
        auto body = std::make_shared<const std::string>(std::move(res.body));
        res.body.clear();
        inner = [body](size_t offset, size_t, httplib::DataSink &sink) {
            return sink.write(body->data() + offset, body->size() - offset);
        };
    }
    res.content_length_ = size_t(length);
    res.content_provider_ = [inner, keep](size_t offset, size_t length, httplib::DataSink &sink) {
        // Ends the transfer once keep bytes are out; a keep of 0 sends none. If keep is not below
        // the length, this is never reached and the body goes out whole.
        if (offset >= keep)
            return false;
        httplib::DataSink limited;
        // The rest of the allowance for this call: with keep 100 and offset 64 it is 36.
        size_t allowed = size_t(keep - offset);
        limited.write = [&sink, &allowed](const char *data, size_t size) {
            const size_t n = std::min(size, allowed);
            allowed -= n;
            // Bytes over the allowance are dropped but reported as written, so the inner provider
            // sees no error. The next call then starts at keep and stops above.
            return n == 0 || sink.write(data, n);
        };
        limited.is_writable = sink.is_writable;
        limited.done = sink.done;
        return inner(offset, length, limited);
    };
}

bool PlatformSim::routedWithBody(const std::string &method, const std::string &path)
{
    std::lock_guard<std::mutex> guard(m_routeMutex);
    for (const auto &r : m_bodyRoutes) {
        // The pattern must match the whole path, as in httplib's own routing. Only methods other
        // than GET are in this list.
        if (r.first == method && std::regex_match(path, r.second))
            return true;
    }
    return false;
}

void PlatformSim::serve(const httplib::Request &req, httplib::Response &res, std::string body,
                        const httplib::Server::Handler &handler)
{
    // The handler works on this copy, where headers, target and body can be put right, while req
    // stays what httplib uses to send the answer.
    httplib::Request full = req;
    if (full.has_header(SimHttpServer::kOriginalTargetHeader)) {
        full.target = full.get_header_value(SimHttpServer::kOriginalTargetHeader);
        full.headers.erase(SimHttpServer::kOriginalTargetHeader);
    }
    if (full.has_header(kStashedContentType)) {
        const std::string type = full.get_header_value(kStashedContentType);
        full.headers.erase(kStashedContentType);
        full.headers.erase("Content-Type");
        full.headers.emplace("Content-Type", type);
    }
    full.body = std::move(body);
    const std::string type = full.get_header_value("Content-Type");
    // Has to follow the restored target, type and body, since it reads all three.
    reparseParams(full, full.target);
    if (startsWith(type, "multipart/form-data")) {
        std::vector<MultipartPart> parts;
        // The result is not looked at: from a malformed body the handler gets the parts that came
        // before the error, and the log holds the verdict.
        parseMultipart(full.body, multipartBoundary(type), &parts);
        for (const auto &p : parts)
            full.files.emplace(p.name, httplib::MultipartFormData{p.name, p.content, p.filename, p.contentType});
    }
    // Before the fault is applied, so requests answered by a fault are in the log too.
    record(full);
    // Set on httplib's request and not on the copy, because that is the one its error handler is
    // given.
    const_cast<httplib::Request &>(req).headers.emplace(kRecordedMark, "1");
    // A handler (or a fault) that answered a byte range itself, or answered
    // whole, clears the parsed ranges of its copy; httplib must then not cut
    // that answer a second time.
    const auto keepRangesOfCopy = [&req, &full] {
        if (full.ranges.empty() && !req.ranges.empty())
            const_cast<httplib::Request &>(req).ranges.clear();
    };
    // Negative stands for no cut, as 0 is a valid place to cut.
    int64_t cutAfter = -1;
    if (applyFault(full, res, &cutAfter)) {
        keepRangesOfCopy();
        return;
    }
    handler(full, res);
    // The cut wraps whatever answer the handler has made, so it can only come after it.
    if (cutAfter >= 0)
        cutBody(res, uint64_t(cutAfter));
    if (m_markedTexts)
        markTexts(res);
    keepRangesOfCopy();
}

// Adds a handler for GET, POST, PUT, DELETE or PATCH; with another method the call has no effect.
// The pattern is a regular expression for httplib, and the handler is reached only through
// serve().
void PlatformSim::route(const std::string &method, const std::string &pattern, httplib::Server::Handler handler)
{
    auto plain = [this, handler](const httplib::Request &req, httplib::Response &res) {
        serve(req, res, req.body, handler);
    };
    // Requests with a body are read here, so the raw bytes of every kind of
    // body reach the record and the handler.
    auto withBody = [this, handler](const httplib::Request &req, httplib::Response &res,
                                    const httplib::ContentReader &reader) {
        std::string body;
        // The pieces are joined until the body is complete; returning true asks for the next one.
        reader([&body](const char *data, size_t length) {
            body.append(data, length);
            return true;
        });
        serve(req, res, std::move(body), handler);
    };
    // Kept as a function of the server, so the same routes can be put on the secure server later.
    // It holds the pattern and handlers by value and does not depend on this call's locals.
    std::function<void(httplib::Server &)> registration;
    if (method == "GET") {
        registration = [pattern, plain](httplib::Server &server) { server.Get(pattern, plain); };
    } else if (method == "POST") {
        registration = [pattern, plain, withBody](httplib::Server &server) {
            server.Post(pattern, httplib::Server::HandlerWithContentReader(withBody));
            server.Post(pattern, plain);
        };
    } else if (method == "PUT") {
        registration = [pattern, plain, withBody](httplib::Server &server) {
            server.Put(pattern, httplib::Server::HandlerWithContentReader(withBody));
            server.Put(pattern, plain);
        };
    } else if (method == "DELETE") {
        registration = [pattern, plain, withBody](httplib::Server &server) {
            server.Delete(pattern, httplib::Server::HandlerWithContentReader(withBody));
            server.Delete(pattern, plain);  // a DELETE without a body is routed here
        };
    } else if (method == "PATCH") {
        registration = [pattern, plain, withBody](httplib::Server &server) {
            server.Patch(pattern, httplib::Server::HandlerWithContentReader(withBody));
            server.Patch(pattern, plain);
        };
    } else {
        return;
    }
    registration(m_server);
    std::lock_guard<std::mutex> guard(m_routeMutex);
    m_registrations.push_back(registration);
    // Lets the pre-routing step find the paths whose multipart bodies must be read raw.
    if (method != "GET")
        m_bodyRoutes.emplace_back(method, std::regex(pattern));
}

// The order counts: the plan configurations walk the scenes and tool projects already in memory,
// so they load after the runtime and tool data.
void PlatformSim::loadDemoData()
{
    loadSessionDemoData(*this);
    loadFileDemoData(*this);
    loadCatalogueDemoData(*this);
    loadRuntimeDemoData(*this);
    loadUpdateDemoData(*this);
    loadRoomDemoData(*this);
    loadSceneLibraryDemoData(*this);
    loadSceneFilterDemoData(*this);
    loadFrandleDemoData(*this);
    loadCollectionDemoData(*this);
    loadMaterialDemoData(*this);
    loadModelLibraryDemoData(*this);
    loadPanoramaDemoData(*this);
    loadProjectDemoData(*this);
    loadPlanConfigDemoData(*this);
    loadScenePackageDemoData(*this);
    // Needed again after loading, as start() may have run before and the fresh data holds bare
    // paths. When it has not run, the plan step leaves them for start() to complete.
    qualifySceneAddresses(*this);
    qualifyPlanAddresses(*this);
    qualifyNewsAddresses(*this);
}

} // namespace sim
