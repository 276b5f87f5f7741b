#pragma once

#include <QString>

// The updater's progress texts: one line each on standard output, in GBK
// whatever the locale (the main program and its users read them as GBK).
void UpdaterPrint(const QString &text);

// Log entries of the parts the updater shares with the main program (the zip
// layer, the paths) go to the general log of the user data folder alone, so
// standard output holds nothing but the progress lines.
void UpdaterLogToFileOnly();
