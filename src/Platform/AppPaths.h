#pragma once

#include <QString>

// Folders of the application on this machine.
namespace AppPaths {

// $XDG_CONFIG_HOME/app.vellumix.Vellumix (created on demand, mode 0700).
QString configDirectory();

// $XDG_DATA_HOME/app.vellumix.Vellumix (created on demand, mode 0700).
QString applicationSupportDirectory();
// $XDG_DATA_HOME (or ~/.local/share), the folder the one above is made in; not created.
QString dataHome();

// A private per-user folder for temporary files: $XDG_RUNTIME_DIR/app.vellumix.Vellumix, else
// <temp>/app.vellumix.Vellumix-<uid> when it is a folder (not a link) of this user with mode 0700, else a fresh
// folder of mkdtemp's that this process keeps and removes at exit. Empty when none can be had (logged).
QString privateTemporaryDirectory();
// The shared temporary folder that one is made in: QDir::tempPath(), or /tmp where TMPDIR names nothing (Qt then
// answers an empty path, which would put the folder at the root).
QString sharedTemporaryRoot();

// Creates `path` with mode 0700 when missing; true when it exists afterwards as a real directory owned by us.
bool ensurePrivateDirectory(const QString& path);

}  // namespace AppPaths
