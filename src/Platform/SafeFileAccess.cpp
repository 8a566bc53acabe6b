/*
 * Opens, reads and replaces files through folder descriptors, so that what was checked is also
 * what is used. Paths are first folded as text and made relative to the root; openBeneath() then
 * resolves them, by openat2 or by walkBeneath(). Both kinds of write meet in commit(), which opens
 * the parent folder, looks at the target inside it and works by bare names relative to that
 * descriptor from there on. The low-level openers report through -1 and errno, which
 * failFromErrno() turns into a Failure, so errno must survive from the failing call to that point.
 * Descriptors handed back as plain ints belong to the caller.
 */
#include "Platform/SafeFileAccess.h"

#include "Platform/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <cstdio>

#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// As many links as the kernel follows in one lookup before it gives up with ELOOP.
constexpr int maximumLinkHops = 40;

// Closes a descriptor when it goes out of scope.
class Descriptor
{
public:
    // Takes ownership. A negative value means "none", so the result of a failed open can be stored
    // directly and tested through get().
    explicit Descriptor(int fd = -1) : m_fd(fd) { }
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : m_fd(other.release()) { }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = other.release();
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd = -1)
    {
        // Descriptor 0 is valid, so only negative values are skipped.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// Keeps ".." for the caller to interpret: "/a//./b/../c" gives "a", "b", "..", "c".
std::deque<QByteArray> componentsOf(const QByteArray& path)
{
    std::deque<QByteArray> components;
    for (const QByteArray& piece : path.split('/')) {
        if (!piece.isEmpty() && piece != ".")
            components.push_back(piece);
    }
    return components;
}

// Absolute against the current directory, "." dropped and ".." folded without touching the file system.
QByteArray standardized(const QString& path)
{
    QByteArray absolute = QFile::encodeName(path);
    if (!absolute.startsWith('/'))
        absolute = QFile::encodeName(QDir::currentPath()) + '/' + absolute;
    std::vector<QByteArray> folded;
    for (const QByteArray& component : componentsOf(absolute)) {
        if (component == "..") {
            // A ".." at the top is dropped, as the kernel does at "/": "/../a" becomes "/a".
            if (!folded.empty())
                folded.pop_back();
            continue;
        }
        folded.push_back(component);
    }
    QByteArray result;
    for (const QByteArray& component : folded)
        result += '/' + component;
    return result.isEmpty() ? QByteArray("/") : result;
}

// Has to see the path as given: standardized() drops a final "/" or "/.", after which "a/b/" could
// not be told from the file "a/b".
bool endsAsFolder(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1String("/.")) || path.endsWith(QLatin1String("/.."))
        || path == QLatin1String(".") || path == QLatin1String("..");
}

using Failure = SafeFileAccess::Failure;

// EXDEV is what both resolvers report for a step out of the root. ELOOP covers too many links as
// well as a link refused by the no-follow rules, and is reported as the same kind.
[[noreturn]] void failFromErrno(int error, const QString& path)
{
    switch (error) {
    case EXDEV:
    case ELOOP:
        throw Failure(Failure::Kind::outsideRoot, path, error);
    case ENOENT:
        throw Failure(Failure::Kind::notFound, path, error);
    case EISDIR:
        throw Failure(Failure::Kind::isFolderPath, path, error);
    default:
        throw Failure(Failure::Kind::ioError, path, error);
    }
}

}  // namespace

// what() carries only the encoded path; the sentence meant for people comes from description().
SafeFileAccess::Failure::Failure(Kind failureKind, const QString& failedPath, int error)
    : std::runtime_error(QFile::encodeName(failedPath).toStdString())
    , kind(failureKind)
    , path(failedPath)
    , systemError(error)
{
}

QString SafeFileAccess::Failure::description() const
{
    const QString reason = systemError ? QString::fromLocal8Bit(std::strerror(systemError)) : QString();
    switch (kind) {
    case Kind::outsideRoot:
        return QStringLiteral("\"%1\" leads outside the sandbox root").arg(path);
    case Kind::notFound:
        return QStringLiteral("\"%1\" does not exist").arg(path);
    case Kind::notRegularFile:
        return QStringLiteral("\"%1\" exists and is not a regular file").arg(path);
    case Kind::isFolderPath:
        return QStringLiteral("\"%1\" names a folder, not a file").arg(path);
    case Kind::tooLarge:
        return QStringLiteral("\"%1\" is too large").arg(path);
    case Kind::ioError:
        return reason.isEmpty() ? QStringLiteral("\"%1\" could not be accessed").arg(path)
                                : QStringLiteral("\"%1\": %2").arg(path, reason);
    }
    return path;
}

SafeFileAccess::SafeFileAccess(std::optional<QString> root, BeforeUse beforeUse)
    : m_root(std::move(root))
    , m_beforeUse(std::move(beforeUse))
{
}

// Returns the error instead of throwing. A write that takes zero bytes counts as EIO, since
// repeating it could go on forever.
int SafeFileAccess::writeAll(int fd, const QByteArray& data)
{
    qint64 written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        written += n;
    }
    return 0;
}

bool SafeFileAccess::kernelResolvesBeneath()
{
    // Probed once per process; initialization of a local static is also thread-safe. Any failure
    // of the probe, not just ENOSYS, selects the component walk.
    static const bool available = [] {
        open_how how {};
        how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
        how.resolve = RESOLVE_BENEATH;
        const long fd = ::syscall(SYS_openat2, AT_FDCWD, ".", &how, sizeof how);
        if (fd >= 0)
            ::close(int(fd));
        return fd >= 0;
    }();
    return available;
}

int SafeFileAccess::openRoot() const
{
    // O_PATH gives a descriptor that serves only as a starting point for other calls, so the root
    // need not be readable. Without O_NOFOLLOW, links in the root's own path are followed.
    const int fd = ::open(QFile::encodeName(*m_root).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        failFromErrno(errno == ENOENT ? ENOENT : errno, *m_root);
    return fd;
}

// Compares text only; links below the root are left to openBeneath(). The root itself gives an
// empty result. With a root "/link" that points to "/data", both "/link/a" and "/data/a" give "a".
QByteArray SafeFileAccess::relativeToRoot(const QString& path) const
{
    const QByteArray full = standardized(path);
    // The root as written and as resolved: the command line checks paths against the resolved root.
    QList<QByteArray> roots {standardized(*m_root)};
    char resolved[PATH_MAX];
    if (::realpath(QFile::encodeName(*m_root).constData(), resolved))
        roots.append(QByteArray(resolved));
    for (const QByteArray& root : roots) {
        // Needs its own case, because the prefix test below would look for "//" and match nothing.
        if (root == "/")
            return full.mid(1);
        if (full == root)
            return QByteArray();
        // The added slash keeps "/data2/x" from passing as a path below "/data".
        if (full.startsWith(root + '/'))
            return full.mid(root.size() + 1);
    }
    throw Failure(Failure::Kind::outsideRoot, path);
}

// Returns a descriptor the caller owns, or -1 with errno set. `followFinal` decides only about a
// link at the last component; links before it are followed as long as they stay beneath the root.
int SafeFileAccess::openBeneath(int rootDescriptor, const QByteArray& relative, int flags, bool followFinal) const
{
    // An empty path would fail with ENOENT, so the root itself is opened as ".".
    if (relative.isEmpty())
        return ::openat(rootDescriptor, ".", flags | O_CLOEXEC);
    if (!m_walkOnly && kernelResolvesBeneath()) {
        open_how how {};
        how.flags = uint64_t(flags | O_CLOEXEC | (followFinal ? 0 : O_NOFOLLOW));
        // Magic links, such as those in /proc/self/fd, jump straight to an object instead of
        // naming a path, so they are refused altogether.
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        const long fd = ::syscall(SYS_openat2, rootDescriptor, relative.constData(), &how, sizeof how);
        // Only a missing system call leads on to the walk. Any other error, such as EXDEV for a
        // path leaving the root, is the kernel's verdict and stands.
        if (fd >= 0 || errno != ENOSYS)
            return int(fd);
    }
    return walkBeneath(rootDescriptor, relative, flags, followFinal);
}

// Does the kernel's lookup by hand: takes one component at a time from `pending`, opens it without
// following links, and puts the text of a link back in front of what remains. Every lookup
// therefore starts from a folder already held open, and renaming folders meanwhile cannot redirect
// it.
int SafeFileAccess::walkBeneath(int rootDescriptor, const QByteArray& relative, int flags, bool followFinal) const
{
    // The folders from the root down to the current one: ".." steps back up, and never above the root.
    std::vector<Descriptor> folders;
    // Duplicated because the vector closes what it holds, while the caller keeps its own
    // descriptor.
    folders.emplace_back(::dup(rootDescriptor));
    if (folders.back().get() < 0)
        return -1;
    std::deque<QByteArray> pending = componentsOf(relative);
    int hops = 0;
    while (!pending.empty()) {
        const QByteArray name = pending.front();
        pending.pop_front();
        if (name == "..") {
            // Only the root is left on the stack, so this step would leave it.
            if (folders.size() == 1) {
                errno = EXDEV;
                return -1;
            }
            // Steps back to the folder actually passed through. After a link, this is the parent
            // of the link's target, not of the link.
            folders.pop_back();
            continue;
        }
        const bool last = pending.empty();
        const int current = folders.back().get();
        // Folders on the way need only serve as starting points; the caller's flags apply to the
        // last component alone. O_NOFOLLOW makes a link fail here, so that it is handled below.
        const int openFlags = last ? (flags | O_NOFOLLOW | O_CLOEXEC) : (O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int fd = ::openat(current, name.constData(), openFlags);
        if (fd >= 0) {
            if (last)
                return fd;
            folders.emplace_back(fd);
            continue;
        }
        // Saved because fstatat() may overwrite errno, and the caller should learn why the open
        // failed.
        const int openError = errno;
        struct stat status {};
        if (::fstatat(current, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(status.st_mode)) {
            errno = openError;
            return -1;
        }
        if (last && !followFinal) {
            errno = ELOOP;
            return -1;
        }
        // Counted over the whole walk, including links found inside other links, so a cycle ends
        // with ELOOP at the 41st.
        if (++hops > maximumLinkHops) {
            errno = ELOOP;
            return -1;
        }
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlinkat(current, name.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            return -1;
        // readlinkat() adds no terminating zero; only the returned length marks the end of the
        // target.
        target.truncate(length);
        // An absolute link starts again at "/", which is outside the root by definition.
        if (target.startsWith('/')) {
            errno = EXDEV;
            return -1;
        }
        // The link was never pushed as a folder, so its target resolves from the folder holding
        // it. With "x" pending, a link to "../b/c" leaves "..", "b", "c", "x". If nothing was
        // pending, the target's last component becomes the final one and gets the caller's flags.
        std::deque<QByteArray> spliced = componentsOf(target);
        pending.insert(pending.begin(), spliced.begin(), spliced.end());
        if (target.isEmpty() || spliced.empty()) {
            errno = ENOENT;
            return -1;
        }
    }
    // Only "." and ".." components: the folder reached.
    return ::openat(folders.back().get(), ".", flags | O_CLOEXEC);
}

QByteArray SafeFileAccess::read(const QString& path, qint64 maximumBytes) const
{
    if (m_beforeUse)
        m_beforeUse(path);
    // Non-blocking, so that a FIFO at the path cannot hold the open; it is refused below as not a regular file.
    const int flags = O_RDONLY | O_NOCTTY | O_NONBLOCK;
    Descriptor file;
    if (m_root) {
        const QByteArray relative = relativeToRoot(path);
        Descriptor root(openRoot());
        file.reset(openBeneath(root.get(), relative, flags, true));
    } else {
        file.reset(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC));
    }
    if (file.get() < 0)
        failFromErrno(errno, path);
    struct stat status {};
    // Asks about the open descriptor, not the path, so the checks below concern the very file that
    // is read, even if the path is given to another meanwhile.
    if (::fstat(file.get(), &status) != 0)
        failFromErrno(errno, path);
    if (S_ISDIR(status.st_mode))
        throw Failure(Failure::Kind::isFolderPath, path);
    if (!S_ISREG(status.st_mode))
        throw Failure(Failure::Kind::notRegularFile, path);
    // Refuses early, before any memory is taken; the check after the loop covers a file that grows
    // while being read.
    if (status.st_size > maximumBytes)
        throw Failure(Failure::Kind::tooLarge, path);
    ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    QByteArray data;
    data.resize(qsizetype(status.st_size));
    qint64 filled = 0;
    for (;;) {
        // One byte beyond the limit is enough to prove a file too large. With a limit of 100 and a
        // file of 100 bytes, the full buffer grows to 101: end of file then means success, while
        // one more byte stops the loop and fails the check below.
        if (filled == data.size()) {
            // The file may have grown since fstat: keep reading up to the limit.
            if (filled >= maximumBytes + 1)
                break;
            // The 64 KiB minimum also serves files that report size 0 yet have content, as many in
            // /proc do; doubling zero would never give them a buffer.
            data.resize(qsizetype(std::min<qint64>(maximumBytes + 1, std::max<qint64>(filled * 2, 64 * 1024))));
        }
        const ssize_t n = ::read(file.get(), data.data() + filled, size_t(data.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failFromErrno(errno, path);
        if (n == 0)
            break;
        filled += n;
    }
    if (filled > maximumBytes)
        throw Failure(Failure::Kind::tooLarge, path);
    data.truncate(qsizetype(filled));
    return data;
}

// Returns an O_PATH descriptor the caller must close, and sets `finalName` to the bare last
// component. Paths in `created` are relative to the root, or to "/" when there is none.
int SafeFileAccess::openParentFolder(const QString& path, QByteArray& finalName, QList<QByteArray>& created) const
{
    Descriptor root;
    QByteArray parent;
    if (m_root) {
        root.reset(openRoot());
        const QByteArray relative = relativeToRoot(path);
        const int slash = relative.lastIndexOf('/');
        // "a/b/c.txt" splits into "c.txt" and the parent "a/b"; a lone "c.txt" has an empty
        // parent, meaning the root itself.
        finalName = slash < 0 ? relative : relative.mid(slash + 1);
        parent = slash < 0 ? QByteArray() : relative.left(slash);
        if (finalName.isEmpty())
            throw Failure(Failure::Kind::isFolderPath, path);
    } else {
        const QByteArray full = standardized(path);
        const int slash = full.lastIndexOf('/');
        finalName = full.mid(slash + 1);
        parent = full.left(slash);
        if (finalName.isEmpty())
            throw Failure(Failure::Kind::isFolderPath, path);
        root.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        // Drops the leading slash, so that the parent is relative to "/" just as it is to a
        // configured root.
        parent = parent.mid(1);
    }
    // Folder by folder from the root, so that each missing one is made inside a folder already opened safely.
    Descriptor folder(::dup(root.get()));
    QByteArray reached;
    for (const QByteArray& name : componentsOf(parent)) {
        reached += (reached.isEmpty() ? "" : "/") + name;
        // With a root, the whole path so far is resolved from the root each time: a link such as
        // "../x" inside a subfolder may leave that subfolder but still stay below the root.
        // Without one, a step from the previous folder is enough.
        int fd = m_root ? openBeneath(root.get(), reached, O_PATH | O_DIRECTORY, true)
                        : ::openat(folder.get(), name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            // The process's umask narrows 0777. EEXIST is accepted because another process may
            // have made the folder since the open failed.
            if (::mkdirat(folder.get(), name.constData(), 0777) != 0 && errno != EEXIST)
                failFromErrno(errno, path);
            // Prepended so that the deepest folder comes first, the order in which they can be
            // removed again.
            created.prepend(reached);
            // O_NOFOLLOW refuses a link put in place of the folder between its creation and this
            // open.
            fd = ::openat(folder.get(), name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd < 0)
            failFromErrno(errno == ENOTDIR ? ENOTDIR : errno, path);
        folder.reset(fd);
    }
    return folder.release();
}

void SafeFileAccess::write(const QString& path, const QByteArray& data, Permissions permissions) const
{
    // The empty name choice tells commit() to replace the target instead of looking for a free
    // name.
    commit(path, data, permissions, {});
}

QString SafeFileAccess::writeNew(const QString& folder, const NameChoice& names, const QByteArray& data,
                                 Permissions permissions) const
{
    // Serves only to form a path for commit(), which asks for names from 1 again; `names` should
    // therefore answer the same number alike.
    const std::optional<QString> first = names(1);
    if (!first || first->isEmpty())
        throw Failure(Failure::Kind::isFolderPath, folder);
    return commit(QDir::cleanPath(folder) + QLatin1Char('/') + *first, data, permissions, names);
}

// Runs in two modes. Without `takeName` it replaces the file at `path`; with it, `path` supplies
// the folder and a base for the temporary name, and the final name is settled by the loop at the
// end.
QString SafeFileAccess::commit(const QString& path, const QByteArray& data, Permissions permissions,
                               const NameChoice& takeName) const
{
    if (endsAsFolder(path))
        throw Failure(Failure::Kind::isFolderPath, path);
    if (m_beforeUse)
        m_beforeUse(path);
    QByteArray name;
    QList<QByteArray> createdFolders;
    Descriptor folder(openParentFolder(path, name, createdFolders));
    Descriptor root(m_root ? openRoot() : ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    // Goes through the folders deepest first. AT_REMOVEDIR removes only empty folders, so one that
    // has received someone else's file stays; failures are ignored, since the original error is
    // the one to report.
    const auto removeCreatedFolders = [&] {
        for (const QByteArray& relative : createdFolders) {
            const int slash = relative.lastIndexOf('/');
            Descriptor parent(slash < 0 ? ::dup(root.get())
                                        : (m_root ? openBeneath(root.get(), relative.left(slash), O_PATH | O_DIRECTORY, false)
                                                  : ::openat(root.get(), relative.left(slash).constData(),
                                                             O_PATH | O_DIRECTORY | O_CLOEXEC)));
            if (parent.get() >= 0)
                ::unlinkat(parent.get(), (slash < 0 ? relative : relative.mid(slash + 1)).constData(), AT_REMOVEDIR);
        }
    };

    // The target itself is looked at, never through: a link is replaced like a file, anything else is refused.
    const FileReplacement::Target target = FileReplacement::inspect(folder.get(), name.toStdString());
    // When a new name is being chosen, an entry under the first one is no error: it is merely
    // taken, and the loop moves on.
    if (!takeName && target.kind == FileReplacement::Target::Kind::folder)
        throw Failure(Failure::Kind::isFolderPath, path);
    // This kind covers two cases: with `error` set the entry could not be examined, otherwise it
    // exists but is neither a file, a link nor a folder.
    if (!takeName && target.kind == FileReplacement::Target::Kind::other) {
        if (target.error) {
            removeCreatedFolders();
            failFromErrno(target.error, path);
        }
        throw Failure(Failure::Kind::notRegularFile, path);
    }
    std::optional<mode_t> filePermissions;
    if (permissions == Permissions::ownerOnly)
        filePermissions = S_IRUSR | S_IWUSR;
    else if (!takeName)
        filePermissions = target.filePermissions;
    // A view without a copy; `data` outlives every use of it here.
    const std::string_view bytes(data.constData(), size_t(data.size()));
    if (!takeName) {
        if (const int error = FileReplacement::replace(folder.get(), name.toStdString(), bytes, filePermissions)) {
            removeCreatedFolders();
            failFromErrno(error, path);
        }
        return path;
    }
    std::string temporary;
    // The data is written once, before any name is tried, so each further attempt costs only a
    // rename.
    if (const int error = FileReplacement::writeTemporary(folder.get(), name.toStdString(), bytes, filePermissions,
                                                          temporary)) {
        removeCreatedFolders();
        failFromErrno(error, path);
    }
    const QByteArray temporaryName = QByteArray::fromStdString(temporary);
    int error = 0;
    // The first of the names offered that nobody holds; a file that took one meanwhile is never replaced.
    for (int attempt = 1;; ++attempt) {
        const std::optional<QString> candidate = takeName(attempt);
        if (!candidate) {
            error = EEXIST;
            break;
        }
        const QByteArray candidateName = QFile::encodeName(*candidate);
        // A candidate must be a single component: a slash would let the rename leave the folder
        // opened above.
        if (candidateName.isEmpty() || candidateName.contains('/') || candidateName == "." || candidateName == "..") {
            error = EINVAL;
            break;
        }
        // The rename itself tests whether the name is free, so no gap lies between finding it free
        // and taking it. If "a.png" is held and the second offer "a-2.png" is not, the first try
        // ends in EEXIST and the second succeeds.
        if (FileReplacement::renameWithoutReplacing(folder.get(), temporaryName.constData(),
                                                    candidateName.constData())
            == 0)
            return path.left(path.lastIndexOf(QLatin1Char('/')) + 1) + *candidate;
        if (errno != EEXIST) {
            error = errno;
            break;
        }
    }
    ::unlinkat(folder.get(), temporaryName.constData(), 0);
    // Comes after the temporary file is unlinked, because a folder still holding it could not be
    // removed.
    removeCreatedFolders();
    failFromErrno(error, path);
}
