#pragma once

#include <httplib.h>

namespace sim {

// httplib's server with one difference in how it reads a request: a target
// whose query holds a further "?" (as in "...&redirectURL=http://h/p?a=1")
// is legal HTTP that real servers take, but httplib refuses it with 400.
// Each request line is therefore read through a stream that writes every "?"
// after the first as "%3F" (which decodes back to "?") and passes the target
// as sent in the header "X-Sim-Original-Target", so recordings stay exact.
//
// Its waits on a client are a real server's, not httplib's five seconds: a
// connection's first request, and the rest of a request or its answer under
// way, may take up to kStalledClientMs (a client whose thread a busy machine
// held between its connect and its request must not find its connection
// closed; a real server waits a minute for a request's head). Only an idle
// kept connection waits for its next request httplib's keep-alive time. Every
// wait ends as soon as the server stops.
class SimHttpServer : public httplib::Server
{
public:
    static constexpr const char *kOriginalTargetHeader = "X-Sim-Original-Target";
    static constexpr int kStalledClientMs = 60000;

private:
    bool process_and_close_socket(socket_t sock) override;
};

} // namespace sim
