#include "support/SimFaults.h"

sim::Fault BodyFault(const std::string &body, int status)
{
    sim::Fault f;
    f.kind = sim::Fault::Kind::Body;
    f.body = body;
    f.status = status;
    return f;
}

sim::Fault StatusFault(int status, const std::string &body)
{
    sim::Fault f = BodyFault(body, status);
    f.kind = sim::Fault::Kind::Status;
    return f;
}

sim::Fault NotJsonFault(const std::string &body)
{
    sim::Fault f;
    f.kind = sim::Fault::Kind::NotJson;
    f.body = body;
    return f;
}
