#pragma once

#include "platform-sim/PlatformSim.h"

#include <string>

// Faults for the stand-in platform that tests use again and again.

// Answers `status` (200 unless given) with the body exactly as given, e.g. JSON
// with a member of the wrong type.
sim::Fault BodyFault(const std::string &body, int status = 200);
// Answers `status` with the JSON body as given (BodyFault reads 500 as 200).
sim::Fault StatusFault(int status, const std::string &body);
// Answers 200 with a body that is not JSON (a gateway's HTML page unless given).
sim::Fault NotJsonFault(const std::string &body = std::string());
