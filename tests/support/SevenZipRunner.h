#pragma once

// Runs the 7-Zip console program ("7zz", Debian package 7zip) to build and
// inspect archive fixtures. Plain C++ and POSIX, without Qt or a test
// framework, so the stand-in platform can use it as well as the tests.

#include <string>
#include <vector>

namespace SevenZipRunner {

// "7zz" as found on the PATH, or "" when it is not there.
std::string Program();

// Runs the program with the arguments (each one argument, no shell) in
// workDir (the current folder when empty). Its standard input gives `input`
// (a pass phrase it asks for, kept off the command line) and then ends, so a
// further question ends the run; without input it is the null device.
// Returns the exit code, or -1 when the program could not be run; the merged
// output goes to *output when given.
int Run(const std::vector<std::string> &arguments, const std::string &workDir = std::string(),
        std::string *output = nullptr, const std::string &input = std::string());

} // namespace SevenZipRunner
