#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// A folder of ours, held open by a descriptor, with every file operation done relative to it.
//
// open() follows the base folder as the user set it up (a data home that is a link is the user's choice), then
// opens each folder of ours below it with O_NOFOLLOW and checks that it is a directory of this user; a link or a
// folder of someone else in any of those places refuses the whole chain. Files are then opened with openat and
// O_NOFOLLOW, removed with unlinkat and renamed with renameat inside the held folder, so a link swapped in for a
// folder or a file after the check is never followed: a read, write or removal cannot leave the folder.
//
// Cheap to copy (the descriptor is shared); every operation may run on any thread.
class CheckedFolder
{
public:
    // `own` are the folder names below `base` that must be ours, outermost first. With `create`, missing ones are
    // made with mode 0700.
    static CheckedFolder open(const QString& base, const QStringList& own, bool create);

    bool isValid() const { return m_descriptor != nullptr; }
    // Why the folder cannot be used (empty when valid).
    const QString& refusal() const { return m_refusal; }
    // A folder that is simply not there.
    bool isMissing() const { return m_missing; }
    // A link, something other than a folder, or a folder of another user in one of our places.
    bool isRefused() const { return m_refused; }
    // The errno of the failed open or creation (0 when valid).
    int error() const { return m_error; }
    const QString& path() const { return m_path; }

    // The whole regular file `name` (never a link), at most `maximumBytes`; nothing and an errno in `error`
    // otherwise (ELOOP for a link, EFBIG for too large, EINVAL for not a regular file).
    std::optional<QByteArray> read(const QString& name, qint64 maximumBytes, int* error = nullptr) const;
    // Replaces `name` atomically with a private (0600) file holding `data`: written under a hidden temporary name,
    // flushed, then renamed over it. 0 when written, else the errno.
    int write(const QString& name, const QByteArray& data) const;
    // Removes the entry `name` (a folder with all it holds; a link itself). 0, ENOENT or the errno.
    int remove(const QString& name) const;
    // Renames inside the folder, replacing `to`. 0 or the errno.
    int rename(const QString& from, const QString& to) const;
    // Whether `name` is a regular file (a link never is).
    bool hasFile(const QString& name) const;
    // The names of the folder's entries, hidden ones included.
    QStringList entries() const;
    // Removes what killed writes of ours left here (OwnTemporaryFiles::removeStale); how many.
    int removeStaleTemporaries() const;

private:
    std::shared_ptr<const int> m_descriptor;
    QString m_path;
    QString m_refusal;
    bool m_missing = false;
    bool m_refused = false;
    int m_error = 0;
};
