#pragma once

#include <QString>

// Folders of the application on this machine.
namespace AppPaths {

// $XDG_CONFIG_HOME/app.vellumix.Vellumix (created on demand, mode 0700).
QString configDirectory();

// $XDG_DATA_HOME/app.vellumix.Vellumix (created on demand, mode 0700).
QString applicationSupportDirectory();

// A private per-user folder for temporary files: $XDG_RUNTIME_DIR/app.vellumix.Vellumix, else a 0700 folder
// under the system temporary directory that is checked to be ours and not a link. Empty when none can be had.
QString privateTemporaryDirectory();

// Creates `path` with mode 0700 when missing; true when it exists afterwards as a real directory owned by us.
bool ensurePrivateDirectory(const QString& path);

}  // namespace AppPaths
