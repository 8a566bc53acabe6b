#pragma once

#include <QString>

#include <optional>

// Confines the files a command reads or writes through its flags to the tree named by VELLUMIX_SANDBOX_ROOT.
// Paths are compared after "." and ".." are folded and every symbolic link is resolved, dangling ones too, so
// that a link inside the root can never carry a read or a write outside it.
namespace CLISandbox {

// The root as set in the environment (read anew on every call); nothing when unset or empty.
std::optional<QString> root();

// The path the command must use for `value` given as --<flag>: unchanged without a root, else the fully
// resolved path. Throws CLIError::sandboxViolation when the resolved path lies outside the resolved root.
QString validated(const QString& flag, const QString& value);

// `path` made absolute (against the current directory), with "." and ".." folded and every symbolic link
// resolved, including links whose target does not exist; components that do not exist are kept as written.
// Nothing when the links form a loop.
std::optional<QString> resolvedPath(const QString& path);

// Whether `candidate` equals `root` or lies below it, compared component by component (never by text prefix).
bool isPath(const QString& candidate, const QString& root);

}  // namespace CLISandbox
