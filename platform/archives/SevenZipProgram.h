#pragma once

#include <QString>

// Where the 7-Zip console program is. The path is a setting: "tools/7zip_program"
// in settings.ini of the user data folder. Without it, the program shipped
// beside the client (the program folder + "ext_tools/" + its file name) when
// that file is there and executable, otherwise "7zz" found on the PATH.
namespace SevenZipProgram {

// The program to start: the setting, or the default above. When nothing is
// found the bare name "7zz" is given, so the start fails and says so.
QString Path();

// The default alone, ignoring the setting.
QString DefaultPath();

// Stores the setting; an empty path removes it. Nothing is stored while the
// user data folder is unknown.
void SetPath(const QString &path);

} // namespace SevenZipProgram
