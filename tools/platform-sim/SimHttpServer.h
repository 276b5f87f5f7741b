#pragma once

#include <httplib.h>

namespace sim {

// httplib's server with one difference in how it reads a request: a target
// whose query holds a further "?" (as in "...&redirectURL=http://h/p?a=1")
// is legal HTTP that real servers take, but httplib refuses it with 400.
// Each request line is therefore read through a stream that writes every "?"
// after the first as "%3F" (which decodes back to "?") and passes the target
// as sent in the header "X-Sim-Original-Target", so recordings stay exact.
class SimHttpServer : public httplib::Server
{
public:
    static constexpr const char *kOriginalTargetHeader = "X-Sim-Original-Target";

private:
    bool process_and_close_socket(socket_t sock) override;
};

} // namespace sim
