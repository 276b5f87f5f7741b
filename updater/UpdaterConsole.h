#pragma once

#include <QString>

// The updater's progress texts: one line each on standard output, in the
// locale's encoding on a terminal and in GBK when piped or redirected (what
// reads them there reads GBK). The updater keeps no log file.
void UpdaterPrint(const QString &text);
