#pragma once

#include "platform-sim/PlatformSim.h"

#include <string>
#include <vector>

// Switches of the stand-in's program: each sets one of its faults before it
// serves, so a person (or the screenshot script) can see how the client
// behaves when a server is slow or fails. Given as "--<name> <value>".
namespace sim {

struct SimSwitch
{
    std::string name;     // without the leading "--"
    std::string value;    // what the value means, for the help text
    std::string meaning;
};

// Every switch the program knows.
std::vector<SimSwitch> simSwitches();
// Applies one switch; false (and a reason) for an unknown name or a bad value.
bool applySwitch(PlatformSim &sim, const std::string &name, const std::string &value, std::string *error);
// "--port N", "--record FILE" and the switches, one a line.
std::string switchHelp();

// Writes every request received so far to the file, one JSON object a line
// with "method", "target" (path and query as sent) and "body". False when the
// file cannot be written. The file is replaced whole, never seen half written.
bool writeRequestRecord(const PlatformSim &sim, const std::string &path);

} // namespace sim
