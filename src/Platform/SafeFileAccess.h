#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

// Reads and writes files named by outside input without a window between checking a path and using it.
//
// With a confining root, every path is opened relative to a descriptor of that root (openat2 with
// RESOLVE_BENEATH where the kernel has it, else one component at a time with O_NOFOLLOW, following only links
// that stay below the root), so a link planted at any component after a check can never carry a read or a
// write outside the root. Without a root, links in the folders are followed as usual.
//
// Either way a write never follows its final component: the data goes to a new file created exclusively
// beside the target and is renamed over it, so a link at the target is replaced, not written through. A
// target that exists and is not a regular file (FIFO, device, folder) is refused, as is a path ending in "/".
// A failed write removes only what this call created (its temporary file and the folders it made).
class SafeFileAccess
{
public:
    struct Failure : std::runtime_error
    {
        enum class Kind { outsideRoot, notFound, notRegularFile, isFolderPath, tooLarge, ioError };
        Failure(Kind kind, const QString& path, int error = 0);
        Kind kind;
        QString path;
        int systemError;  // errno, 0 when none
        QString description() const;
    };

    // Called with the path just before it is opened; tests plant links here to stand in for a racing process.
    using BeforeUse = std::function<void(const QString& path)>;

    // `root`: the confining folder (symbolic links in the root's own path are followed); nothing for none.
    explicit SafeFileAccess(std::optional<QString> root = std::nullopt, BeforeUse beforeUse = {});

    // What a write leaves on the file's permission bits.
    enum class Permissions {
        keepExisting,  // those of the file replaced; a new file gets the process's defaults
        ownerOnly,     // read and write for the owner only, whatever the file had
    };

    // The whole regular file at `path`, at most `maximumBytes`. Throws Failure.
    QByteArray read(const QString& path, qint64 maximumBytes) const;
    // Replaces `path` with `data` atomically, creating missing folders. Throws Failure.
    void write(const QString& path, const QByteArray& data, Permissions permissions = Permissions::keepExisting) const;

    // The name for the n-th try (1, 2, ...) of writeNew; nothing when there is no further name to try.
    using NameChoice = std::function<std::optional<QString>(int attempt)>;
    // Writes `data` to a new file in `folder` under the first name of `names` that no entry holds, and returns its
    // path. The data goes to a hidden temporary file first and only a complete file takes the name, so a kill
    // leaves no empty or partial file under it; an existing file is never replaced. Throws Failure.
    QString writeNew(const QString& folder, const NameChoice& names, const QByteArray& data,
                     Permissions permissions = Permissions::keepExisting) const;

    // Writes all of `data` to `fd`, again after an interruption: 0, or the errno of the write that failed.
    static int writeAll(int fd, const QByteArray& data);

    // Whether openat2 answered on this kernel; exposed so tests can also drive the component walk.
    static bool kernelResolvesBeneath();
    // Forces the component walk even where openat2 exists (tests only).
    void useComponentWalkOnly(bool walkOnly) { m_walkOnly = walkOnly; }

private:
    QString commit(const QString& path, const QByteArray& data, Permissions permissions, const NameChoice& takeName) const;
    int openRoot() const;
    int openBeneath(int rootDescriptor, const QByteArray& relative, int flags, bool followFinal) const;
    int walkBeneath(int rootDescriptor, const QByteArray& relative, int flags, bool followFinal) const;
    // The folder that will hold `path` (created when missing, each new folder recorded in `created`).
    int openParentFolder(const QString& path, QByteArray& finalName, QList<QByteArray>& created) const;
    QByteArray relativeToRoot(const QString& path) const;

    std::optional<QString> m_root;
    BeforeUse m_beforeUse;
    bool m_walkOnly = false;
};
