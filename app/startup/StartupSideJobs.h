#pragma once

#include <QString>

// Jobs of the start-up source that nothing in the program calls: finding the
// desktop's icon list, starting the companion program, uploading a bug log,
// and a question that is always answered no.

// The desktop's icon list: among the visible top-level windows, the child of
// class "SysListView32" titled "FolderView" inside a child of class
// "SHELLDLL_DefView". Its handle, or 0 when there is none (always on the X11
// desktop, whose window lookup lists no shell windows).
qint64 FindDesktopIconList();

// Starts the program folder's companion "VOQVR_Protecter.exe" (this system's
// executable of that name) unless a process of that name runs. Answers 0.
int StartCompanionProgram();

// Uploads "texttext.txt" of `folder` (the working folder when empty) to the
// bug-report server: the form "clientIdentifie=" + the configured client
// identifier + "&log=" + the file's text, each value form-encoded. False when
// the file is missing or empty, or when the server did not take it.
bool UploadBugLog(const QString &folder = QString());

// Answers false.
bool StartupAnswersFalse();
