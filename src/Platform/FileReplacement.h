#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// How every write of the program takes a file's name, without Qt so that the plain capture module shares it: the
// data go to a new hidden file beside the target, are on disk before that file takes the target's name, and a
// link at the target is replaced, never written through, so that a crash leaves the old file or the new one.
namespace FileReplacement {

// A new hidden name beside `finalName` (its first 200 bytes): ".<name>.vellumix-<pid>-<random>", the pid saying
// which process owns it (OwnTemporaryFiles).
std::string temporaryNameFor(std::string_view finalName);

// What is at `name` in the folder open at `folder`, looked at and never through.
struct Target
{
    enum class Kind { absent, replaceable, folder, other };  // replaceable: a regular file or a link

    Kind kind = Kind::absent;
    std::optional<mode_t> filePermissions;  // a regular file's permission bits
    int error = 0;                          // errno when the look failed (kind is then `other`)
};
Target inspect(int folder, const std::string& name);

// Writes `data` to a new hidden file in `folder` (its name in `temporaryName`), closed and on disk, with
// `permissions` when given (else the process's defaults). 0, or the errno of what failed, nothing left behind.
int writeTemporary(int folder, const std::string& name, std::string_view data, std::optional<mode_t> permissions,
                   std::string& temporaryName);

// writeTemporary for data that do not sit in memory (a copy of another file): `write` fills the open file and
// returns 0 or an errno.
using Writer = std::function<int(int fd)>;
int writeTemporaryWith(int folder, const std::string& name, std::optional<mode_t> permissions,
                       std::string& temporaryName, const Writer& write);

// Replaces `name` in `folder` with `data` (writeTemporary, then a rename). 0, or the errno of what failed, with
// nothing left behind.
int replace(int folder, const std::string& name, std::string_view data, std::optional<mode_t> permissions);
// The same with the file's contents written by `write`.
int replaceWith(int folder, const std::string& name, std::optional<mode_t> permissions, const Writer& write);

// Gives a hidden file that another writer finished (an encoder's movie, named by temporaryNameFor) the name `name`
// unless that name is taken: the file is put on disk first, then renamed. 0, or the errno of what failed (EEXIST
// for a taken name); the hidden file then stays where it is, for the caller to offer another name or remove it.
int commitWithoutReplacing(int folder, const std::string& temporaryName, const std::string& name);

// Gives `from` the name `to` in one folder unless `to` exists: 0, or -1 with errno (EEXIST for a taken name). File
// systems without RENAME_NOREPLACE get a hard link and an unlink, which refuse an existing name just the same.
int renameWithoutReplacing(int folder, const char* from, const char* to);

}  // namespace FileReplacement
