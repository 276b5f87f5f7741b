#pragma once

#include <QString>

class FormatsFace;

// The formats library, loaded on first use from the program's folder and kept
// to the process's end. A program or test that links the library itself
// hands it over with Provide before the first use.
namespace Formats {

// The library's face, loaded on the first call; null when it cannot be
// loaded (Error() says why; the first failure is logged).
FormatsFace *Face();

// Loads the library on a worker, so that its first use on the GUI thread
// finds it loaded (a use meanwhile waits for that load). Once per process;
// nothing when it is loaded, was tried or was handed over.
void Preload();

// Uses face from now on (null: load from the program's folder again).
void Provide(FormatsFace *face);

// Where the program loads it from: beside the program.
QString LibraryPath();

// Why the last load failed; empty after a success.
QString Error();

// Loads the library at path (what Face does with LibraryPath()); null when it
// is missing or has no entry point.
FormatsFace *LoadFrom(const QString &path);

} // namespace Formats
