#pragma once

#include <QString>

// The updater's progress texts: one line each on standard output, in the
// locale's encoding on a terminal and in GBK when piped or redirected (what
// reads them there reads GBK).
void UpdaterPrint(const QString &text);

// Log entries of the parts the updater shares with the main program (the zip
// layer, the paths) go to the general log of the user data folder alone, so
// standard output holds nothing but the progress lines.
void UpdaterLogToFileOnly();
