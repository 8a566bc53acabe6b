/*
 * Walks from a base folder down through our own folders one openat at a time and keeps the last
 * descriptor; the file operations then work relative to it instead of through a path. open() comes
 * first: on a folder it could not open, the operations return ENOENT, false, an empty list or 0
 * without touching the disk. Names given to them must pass isPlainName() before any system call
 * sees them. Nothing changes the object's state after open(), so copies can share one descriptor.
 */
#include "Platform/CheckedFolder.h"

#include "Platform/OwnTemporaryFiles.h"
#include "Platform/SafeFileAccess.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& name)
{
    return QFile::encodeName(name);
}

// A single name inside the folder: anything with a "/" or a dot-only name could reach another one.
bool isPlainName(const QByteArray& name)
{
    return !name.isEmpty() && !name.contains('/') && name != "." && name != "..";
}

// Returns 0 or an errno. Errors from children are not passed up: a child that stays makes the last
// unlinkat fail, typically with ENOTEMPTY, and that is what the caller sees.
int removeTree(int parent, const QByteArray& name, int depth)
{
    // Tried as a non-folder first, which also removes a link itself rather than entering it. A
    // folder is refused with EISDIR on Linux or EPERM by POSIX, and only those two errors lead on
    // to the recursion.
    if (::unlinkat(parent, name.constData(), 0) == 0)
        return 0;
    if (errno != EISDIR && errno != EPERM)
        return errno;
    // Bounds both the recursion and the descriptors held open, one per level: remove() starts at
    // depth 0, so a folder at depth 65 is not entered.
    if (depth > 64)
        return ELOOP;
    const int folder = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return errno;
    // From here the listing owns the descriptor and closedir() closes it; only when fdopendir
    // fails must it be closed by hand, with errno saved first because close() may overwrite it.
    DIR* listing = ::fdopendir(folder);
    if (!listing) {
        const int error = errno;
        ::close(folder);
        return error;
    }
    // The names are collected before anything is removed, because deleting entries while readdir()
    // is still running can make it skip some.
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray child(entry->d_name);
        if (child != "." && child != "..")
            names.append(child);
    }
    for (const QByteArray& child : names)
        removeTree(::dirfd(listing), child, depth + 1);
    ::closedir(listing);
    return ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

}  // namespace

// With base "/x" and own {"a", "b"}, this opens /x, then a relative to /x, then b relative to a,
// and m_path ends as "/x/a/b". On failure m_path stops at the folder that failed, which the
// refusal text names. The ownership check covers only the folders in `own`, not the base.
CheckedFolder CheckedFolder::open(const QString& base, const QStringList& own, bool create)
{
    CheckedFolder folder;
    folder.m_path = QDir::cleanPath(base);
    if (create)
        QDir().mkpath(folder.m_path);
    // O_PATH gives a descriptor that only marks a place in the tree, so the folder need not be
    // readable; entries() has to open it again to list it.
    int current = ::open(native(folder.m_path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (current < 0) {
        folder.m_error = errno;
        folder.m_missing = errno == ENOENT;
        folder.m_refusal = QStringLiteral("%1: %2").arg(folder.m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return folder;
    }
    for (const QString& name : own) {
        folder.m_path += QLatin1Char('/') + name;
        const QByteArray component = native(name);
        if (!isPlainName(component)) {
            ::close(current);
            folder.m_error = EINVAL;
            folder.m_refusal = QStringLiteral("%1: not a plain folder name").arg(folder.m_path);
            return folder;
        }
        const int flags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(current, component.constData(), flags);
        if (next < 0 && errno == ENOENT && create) {
            // EEXIST means that something else made the entry in between. It is opened with the
            // same flags and goes through the same checks as one that was there before.
            if (::mkdirat(current, component.constData(), 0700) == 0 || errno == EEXIST)
                next = ::openat(current, component.constData(), flags);
        }
        // Saved now, since the fstat and fstatat calls below may overwrite errno.
        const int openError = errno;
        struct stat status {};
        if (next >= 0 && ::fstat(next, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid()) {
            ::close(current);
            current = next;
            continue;
        }
        // A link or someone else's folder is refused; anything else (a file in the way, a full disk) just fails.
        struct stat entry {};
        // With O_DIRECTORY, Linux reports a link as ENOTDIR, just like a plain file in the way, so
        // the entry itself is examined to tell the two apart.
        const bool isLink = ::fstatat(current, component.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(entry.st_mode);
        const bool foreign = next >= 0 && S_ISDIR(status.st_mode);
        ::close(current);
        if (next >= 0)
            ::close(next);
        if (isLink || foreign) {
            folder.m_refused = true;
            folder.m_error = isLink ? ELOOP : EACCES;
            folder.m_refusal = QStringLiteral("%1 is not a private folder of this user (a link or another owner)").arg(folder.m_path);
            return folder;
        }
        folder.m_error = next >= 0 ? ENOTDIR : openError;
        folder.m_missing = folder.m_error == ENOENT;
        folder.m_refusal = QStringLiteral("%1: %2").arg(folder.m_path, QString::fromLocal8Bit(std::strerror(folder.m_error)));
        return folder;
    }
    // The last copy of the CheckedFolder to go closes the descriptor.
    folder.m_descriptor = std::shared_ptr<const int>(new int(current), [](const int* fd) {
        ::close(*fd);
        delete fd;
    });
    return folder;
}

// The size limit is checked before the buffer is allocated. The size seen then also fixes how much
// is read: a file that grows meanwhile is cut at that size, and one that shrinks gives the shorter
// data.
std::optional<QByteArray> CheckedFolder::read(const QString& name, qint64 maximumBytes, int* error) const
{
    const auto fail = [error](int code) -> std::optional<QByteArray> {
        if (error)
            *error = code;
        return std::nullopt;
    };
    const QByteArray file = native(name);
    if (!isValid())
        return fail(ENOENT);
    if (!isPlainName(file))
        return fail(EINVAL);
    // Non-blocking, so that a FIFO in the file's place cannot hold the open.
    const int fd = ::openat(*m_descriptor, file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail(EINVAL);
    }
    if (status.st_size > maximumBytes) {
        ::close(fd);
        return fail(EFBIG);
    }
    QByteArray data;
    data.resize(qsizetype(status.st_size));
    qint64 filled = 0;
    while (filled < data.size()) {
        const ssize_t n = ::read(fd, data.data() + filled, size_t(data.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int readError = errno;
            ::close(fd);
            return fail(readError);
        }
        if (n == 0)
            break;
        filled += n;
    }
    ::close(fd);
    data.truncate(qsizetype(filled));
    return data;
}

int CheckedFolder::write(const QString& name, const QByteArray& data) const
{
    const QByteArray file = native(name);
    if (!isValid())
        return ENOENT;
    if (!isPlainName(file))
        return EINVAL;
    QByteArray temporaryName;
    int fd = -1;
    // O_EXCL makes a taken name fail with EEXIST instead of opening what is there; only that error
    // leads to another name, and after 100 tries it is returned.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporaryName = OwnTemporaryFiles::nameFor(file);
        fd = ::openat(*m_descriptor, temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    int error = SafeFileAccess::writeAll(fd, data);
    // On disk before the rename, so that a crash leaves the old file or the new one, never a part.
    if (!error && ::fdatasync(fd) != 0 && errno != EINVAL)
        error = errno;
    // A delayed write error may surface only at close, so a failure here also prevents the rename.
    // The first error is the one kept.
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::renameat(*m_descriptor, temporaryName.constData(), *m_descriptor, file.constData()) != 0)
        error = errno;
    // Whatever step failed, `name` still holds its old content and only the temporary file is
    // removed.
    if (error)
        ::unlinkat(*m_descriptor, temporaryName.constData(), 0);
    return error;
}

int CheckedFolder::remove(const QString& name) const
{
    const QByteArray file = native(name);
    if (!isValid())
        return ENOENT;
    if (!isPlainName(file))
        return EINVAL;
    return removeTree(*m_descriptor, file, 0);
}

int CheckedFolder::rename(const QString& from, const QString& to) const
{
    const QByteArray source = native(from);
    const QByteArray target = native(to);
    if (!isValid())
        return ENOENT;
    if (!isPlainName(source) || !isPlainName(target))
        return EINVAL;
    return ::renameat(*m_descriptor, source.constData(), *m_descriptor, target.constData()) == 0 ? 0 : errno;
}

bool CheckedFolder::hasFile(const QString& name) const
{
    const QByteArray file = native(name);
    struct stat status {};
    return isValid() && isPlainName(file)
        && ::fstatat(*m_descriptor, file.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
}

QStringList CheckedFolder::entries() const
{
    QStringList names;
    if (!isValid())
        return names;
    // Opened anew because an O_PATH descriptor cannot be read; it also gives each call its own
    // read position, so calls on several threads do not disturb each other.
    const int fd = ::openat(*m_descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return names;
    DIR* listing = ::fdopendir(fd);
    if (!listing) {
        ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(QFile::decodeName(name));
    }
    ::closedir(listing);
    return names;
}

int CheckedFolder::removeStaleTemporaries() const
{
    return isValid() ? OwnTemporaryFiles::removeStaleIn(*m_descriptor) : 0;
}
