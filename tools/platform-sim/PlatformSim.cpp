#include "platform-sim/PlatformSim.h"

#include <chrono>

namespace sim {

std::string RecordedRequest::header(const std::string &name) const
{
    for (const auto &kv : headers) {
        if (strcasecmp(kv.first.c_str(), name.c_str()) == 0)
            return kv.second;
    }
    return {};
}

std::string RecordedRequest::param(const std::string &name) const
{
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

PlatformSim::PlatformSim()
{
    // Silent and slow faults hold a worker each; keep enough of them.
    m_server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    m_server.set_keep_alive_max_count(100);
    m_server.set_error_handler([this](const httplib::Request &req, httplib::Response &res) {
        // Unknown paths are recorded too, so a test sees a request that went astray.
        if (res.status == 404) {
            record(req);
            if (res.body.empty())
                res.set_content("{\"detail\":\"Not found.\"}", "application/json");
        }
    });
    installTransportRoutes(*this);
    installSessionRoutes(*this);
    installAccountRoutes(*this);
    installFileRoutes(*this);
    installCatalogueRoutes(*this);
    installRuntimeRoutes(*this);
    installUpdateRoutes(*this);
}

PlatformSim::~PlatformSim()
{
    stop();
}

bool PlatformSim::start(int port)
{
    if (m_thread.joinable())
        return true;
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
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    return true;
}

void PlatformSim::stop()
{
    m_stopping = true;
    m_pauseCv.notify_all();
    if (m_thread.joinable()) {
        m_server.stop();
        m_thread.join();
    }
}

std::string PlatformSim::origin() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

void PlatformSim::pause(int ms)
{
    std::unique_lock<std::mutex> guard(m_pauseMutex);
    m_pauseCv.wait_for(guard, std::chrono::milliseconds(ms), [this] { return m_stopping.load(); });
}

void PlatformSim::record(const httplib::Request &req)
{
    RecordedRequest r;
    r.method = req.method;
    r.path = req.path;
    r.target = req.target;
    r.body = req.body;
    for (const auto &kv : req.headers)
        r.headers.insert(kv);
    for (const auto &kv : req.params)
        r.params.insert(kv);
    std::lock_guard<std::mutex> guard(m_logMutex);
    m_requests.push_back(std::move(r));
}

std::vector<RecordedRequest> PlatformSim::requests() const
{
    std::lock_guard<std::mutex> guard(m_logMutex);
    return m_requests;
}

std::vector<RecordedRequest> PlatformSim::requestsTo(const std::string &path) const
{
    std::vector<RecordedRequest> out;
    std::lock_guard<std::mutex> guard(m_logMutex);
    for (const auto &r : m_requests) {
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
    m_faults.emplace_back(pathPrefix, fault);
}

void PlatformSim::clearFaults()
{
    std::lock_guard<std::mutex> guard(m_faultMutex);
    m_faults.clear();
}

bool PlatformSim::applyFault(const httplib::Request &req, httplib::Response &res)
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
        fault = it->second;
        if (it->second.times > 0 && --it->second.times == 0)
            m_faults.erase(it);
    }
    switch (fault.kind) {
    case Fault::Kind::Slow:
        pause(fault.delayMs);
        return false;  // then the real handler answers
    case Fault::Kind::Status:
        res.status = fault.status;
        res.set_content(fault.body, fault.contentType.c_str());
        return true;
    case Fault::Kind::NotJson:
        res.status = 200;
        res.set_content(fault.body.empty() ? std::string("<html>502 Bad Gateway</html>") : fault.body, "text/html");
        return true;
    case Fault::Kind::Body:
        res.status = fault.status == 500 ? 200 : fault.status;
        res.set_content(fault.body, fault.contentType.c_str());
        return true;
    case Fault::Kind::Silent:
        pause(fault.delayMs);
        res.status = 200;
        res.set_content_provider(1, "application/json",
                                 [](size_t, size_t, httplib::DataSink &) { return false; });
        return true;
    case Fault::Kind::Truncated: {
        const std::string body = fault.body;
        res.status = 200;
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
        res.status = 200;
        res.set_content_provider(body.size(), fault.contentType.c_str(),
                                 [this, body, delay](size_t offset, size_t, httplib::DataSink &sink) {
                                     if (m_stopping)
                                         return false;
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

void PlatformSim::route(const std::string &method, const std::string &pattern, httplib::Server::Handler handler)
{
    auto wrapped = [this, handler](const httplib::Request &req, httplib::Response &res) {
        record(req);
        if (applyFault(req, res))
            return;
        handler(req, res);
    };
    if (method == "GET")
        m_server.Get(pattern, wrapped);
    else if (method == "POST")
        m_server.Post(pattern, wrapped);
    else if (method == "PUT")
        m_server.Put(pattern, wrapped);
    else if (method == "DELETE")
        m_server.Delete(pattern, wrapped);
    else if (method == "PATCH")
        m_server.Patch(pattern, wrapped);
}

void PlatformSim::loadDemoData()
{
    loadSessionDemoData(*this);
    loadFileDemoData(*this);
    loadCatalogueDemoData(*this);
    loadRuntimeDemoData(*this);
    loadUpdateDemoData(*this);
}

} // namespace sim
