#pragma once

#include <QString>

// The updater's progress texts: one line each on standard output, in GBK
// whatever the locale (the main program and its users read them as GBK). The
// updater keeps no log file.
void UpdaterPrint(const QString &text);
