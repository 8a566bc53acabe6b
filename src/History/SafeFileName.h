#pragma once

#include <QString>

namespace SafeFileName {

// True for a name that stays inside the folder it is joined to: not empty, not "." or "..", without "/" and
// without NUL. Names read from an index pass through this before any path is built from them.
bool isSafe(const QString& name);

}  // namespace SafeFileName
