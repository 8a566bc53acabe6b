/*
 * Writes files under a random hidden name and then renames them onto the target, all relative to
 * an open folder descriptor. replace() and replaceWith() go through writeTemporaryWith(), which
 * creates, fills, syncs and closes the file before the rename. commitWithoutReplacing() syncs a
 * file that is already written and names it through renameWithoutReplacing(). Failures are
 * returned as errno values, except that renameWithoutReplacing() returns -1 and leaves errno set.
 */
#include "Platform/FileReplacement.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileReplacement {
namespace {

// Tries before a temporary name is given up: each is random, so a clash means another writer of the same name.
constexpr int temporaryNameAttempts = 100;

std::string base36(uint64_t value)
{
    std::string digits;
    // The body runs at least once, so 0 gives "0" and not an empty string; 71 gives "z" (35), then
    // "1z".
    do {
        digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[value % 36]);
        value /= 36;
    } while (value);
    return digits;
}

int writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes sets no errno, so it is reported as EIO rather than retried
        // forever.
        if (written <= 0)
            return written < 0 ? errno : EIO;
        // A write may take only part of the data; the next round goes on with the rest.
        data.remove_prefix(size_t(written));
    }
    return 0;
}

}  // namespace

std::string temporaryNameFor(std::string_view finalName)
{
    uint64_t random = 0;
    // Without random bytes the name is mixed from pid, time and processor clock; a clash is still
    // caught by O_EXCL in writeTemporaryWith().
    if (::getrandom(&random, sizeof random, 0) != sizeof random)
        random = uint64_t(::getpid()) * 0x9e3779b97f4a7c15ull ^ uint64_t(::time(nullptr)) ^ uint64_t(::clock());
    // The cut leaves room for the rest: 1 + 200 + 10 + 1 + at most 13 base-36 digits is 225 bytes
    // plus the pid, within the usual 255-byte limit for a name.
    return '.' + std::string(finalName.substr(0, 200)) + ".vellumix-" + std::to_string(::getpid()) + '-'
        + base36(random);
}

Target inspect(int folder, const std::string& name)
{
    struct stat status {};
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Target{} : Target{Target::Kind::other, std::nullopt, errno};
    if (S_ISDIR(status.st_mode))
        return {Target::Kind::folder, std::nullopt, 0};
    if (S_ISREG(status.st_mode))
        return {Target::Kind::replaceable, status.st_mode & 07777, 0};
    // A link's own mode says nothing about the file that will replace it, so no permissions are
    // passed on.
    if (S_ISLNK(status.st_mode))
        return {Target::Kind::replaceable, std::nullopt, 0};
    return {Target::Kind::other, std::nullopt, 0};
}

int writeTemporary(int folder, const std::string& name, std::string_view data, std::optional<mode_t> permissions,
                   std::string& temporaryName)
{
    return writeTemporaryWith(folder, name, permissions, temporaryName, [data](int fd) { return writeAll(fd, data); });
}

int writeTemporaryWith(int folder, const std::string& name, std::optional<mode_t> permissions,
                       std::string& temporaryName, const Writer& write)
{
    int fd = -1;
    for (int attempt = 0; attempt < temporaryNameAttempts && fd < 0; ++attempt) {
        temporaryName = temporaryNameFor(name);
        // Permissions asked for are set on a file only its owner could open meanwhile.
        fd = ::openat(folder, temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      permissions ? 0600 : 0666);
        // Only a taken name is worth another try; other errors would come back with each new name.
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    // The umask filters the mode given to openat but not fchmod, so the requested bits are set
    // exactly.
    if (permissions)
        ::fchmod(fd, *permissions);
    int error = write(fd);
    // On disk before the rename, so that a crash leaves the old file or the new one, never an empty one.
    if (!error && ::fdatasync(fd) != 0 && errno != EINVAL)
        error = errno;
    // close can report a write error that came late; an earlier error is kept, being the first
    // cause.
    if (::close(fd) != 0 && !error)
        error = errno;
    if (error)
        ::unlinkat(folder, temporaryName.c_str(), 0);
    return error;
}

int replace(int folder, const std::string& name, std::string_view data, std::optional<mode_t> permissions)
{
    return replaceWith(folder, name, permissions, [data](int fd) { return writeAll(fd, data); });
}

int replaceWith(int folder, const std::string& name, std::optional<mode_t> permissions, const Writer& write)
{
    std::string temporaryName;
    if (const int error = writeTemporaryWith(folder, name, permissions, temporaryName, write))
        return error;
    if (::renameat(folder, temporaryName.c_str(), folder, name.c_str()) == 0)
        return 0;
    // Saved first, because unlinkat may overwrite errno.
    const int error = errno;
    ::unlinkat(folder, temporaryName.c_str(), 0);
    return error;
}

int renameWithoutReplacing(int folder, const char* from, const char* to)
{
    if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL and ENOSYS mean that the file system or kernel lacks the flag or the call; other
    // errors, EEXIST among them, are the final answer.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    if (::linkat(folder, from, folder, to, 0) != 0)
        return -1;
    ::unlinkat(folder, from, 0);
    return 0;
}

int commitWithoutReplacing(int folder, const std::string& temporaryName, const std::string& name)
{
    // A read-only descriptor is enough for fdatasync, which flushes the file's data whoever wrote
    // it.
    const int fd = ::openat(folder, temporaryName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    if (::fdatasync(fd) != 0 && errno != EINVAL)
        error = errno;
    ::close(fd);
    if (error)
        return error;
    return renameWithoutReplacing(folder, temporaryName.c_str(), name.c_str()) == 0 ? 0 : errno;
}

}  // namespace FileReplacement
