#pragma once

#include <string>

// The state file's text archive (boost's text archive of two numbers and a
// text, written back with a flag after them).
namespace StateArchive {

// False when the file cannot be opened or read as such an archive.
bool Read(const char *localPath, int &first, int &second, std::string &text);
// False when the archive cannot be made.
bool Write(int first, int second, const std::string &text, int flag, std::string &bytes);

} // namespace StateArchive
