#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Module libraries of the platform layer (libvx_<name>.so, see VX_PLATFORM_MODULES): each is loaded on first use, so
// that its dependencies stay out of processes that never need them, and never unloaded. A module is looked for
// beside this library (the build tree, or where the libraries are installed), then beside the executable and in
// its ../lib/vellumix. Thread-safe.
namespace PlatformModule {

// Where a module file is looked for, in order.
QStringList candidatePaths(const QString& fileName);

// Whether the module is loaded in this process.
bool isLoaded(const QString& fileName);

// Loads the first of `paths` that exists and resolves `symbol` in it. Null when none did; `failures` then gets
// why each existing file failed (empty when none existed).
QFunctionPointer resolve(const QStringList& paths, const char* symbol, QStringList& failures);

}  // namespace PlatformModule
