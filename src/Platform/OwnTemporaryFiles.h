#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The hidden files that our writes go through before they are renamed into place: ".<name>.vellumix-<pid>-<random>"
// beside the final file. The pid says which process owns one, so that a later start can tell a file left by a
// killed write from one that a running process (the command line, another instance) is still writing.
namespace OwnTemporaryFiles {

// A file that old is stale whoever made it, even if its pid now names some other living process.
inline constexpr qint64 staleAfterSeconds = 24 * 60 * 60;

// A new hidden name beside `finalName` (its first 200 bytes), owned by this process.
QByteArray nameFor(const QByteArray& finalName);
QString nameFor(const QString& finalName);

// The owning pid of a name made by nameFor(); 0 for a name of our own pattern that carries none (written by an
// earlier version); nothing for any other name.
std::optional<qint64> ownerOf(const QString& name);

// Removes from `folder` (its direct entries only) the regular files of this user that nameFor() made and whose
// owner is gone, or that are older than staleAfterSeconds. The folder itself is opened without following a link;
// nothing else is touched. Returns how many were removed.
int removeStale(const QString& folder);
// The same in the folder open at `folderDescriptor`.
int removeStaleIn(int folderDescriptor);

}  // namespace OwnTemporaryFiles
