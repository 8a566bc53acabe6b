/*
 * Names the hidden files that a write goes through and clears away the ones left behind. nameFor()
 * leaves the making of a name to FileReplacement and ownerOf() reads the pid back with a regular
 * expression, so both must agree on the format. The clean-up puts each directory entry through
 * ownerOf() first, then checks the file itself and its age or owner before deleting it.
 */
#include "Platform/OwnTemporaryFiles.h"

#include "Platform/FileReplacement.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OwnTemporaryFiles {
namespace {

const QRegularExpression& pattern()
{
    // Names of this version carry "<pid>-<base 36>"; earlier ones a base-36 number or an upper-case UUID.
    static const QRegularExpression expression(
        QStringLiteral("^\\..+\\.vellumix-(?:([0-9]+)-[0-9a-z]+|[0-9a-z]+|[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})$"),
        QRegularExpression::DotMatchesEverythingOption);
    return expression;
}

bool isAlive(qint64 pid)
{
    // kill() gives 0 and negative numbers a meaning of their own (process groups), and pid_t is 32
    // bits wide: without this check 4294967297 would be cut to 1 and pass for a living process.
    if (pid <= 0 || pid > 0x7fffffff)
        return false;
    // Signal 0 sends nothing and only checks; EPERM means that the process exists but belongs to
    // another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

QByteArray nameFor(const QByteArray& finalName)
{
    return QByteArray::fromStdString(
        FileReplacement::temporaryNameFor(std::string_view(finalName.constData(), size_t(finalName.size()))));
}

QString nameFor(const QString& finalName)
{
    return QFile::decodeName(nameFor(QFile::encodeName(finalName)));
}

std::optional<qint64> ownerOf(const QString& name)
{
    const QRegularExpressionMatch match = pattern().match(name);
    if (!match.hasMatch())
        return std::nullopt;
    // Only the first alternative of the pattern captures: ".a.png.vellumix-812-k3" gives 812,
    // ".a.png.vellumix-k3" gives 0.
    return match.captured(1).isEmpty() ? 0 : match.captured(1).toLongLong();
}

int removeStale(const QString& folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return 0;
    const int removed = removeStaleIn(descriptor);
    ::close(descriptor);
    return removed;
}

int removeStaleIn(int folderDescriptor)
{
    // Opened anew because the given descriptor may be an O_PATH one, as from removeStale(), which
    // cannot be listed. The given one stays the caller's to close.
    const int descriptor = ::openat(folderDescriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return 0;
    // From here on the listing owns the descriptor, and closedir() closes it; only when this call
    // fails must it be closed by hand.
    DIR* listing = ::fdopendir(descriptor);
    if (!listing) {
        ::close(descriptor);
        return 0;
    }
    const qint64 now = qint64(std::time(nullptr));
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const QString name = QFile::decodeName(entry->d_name);
        const std::optional<qint64> owner = ownerOf(name);
        if (!owner)
            continue;
        struct stat status {};
        // Links are not followed, so a symbolic link fails the S_ISREG check whatever it points
        // to.
        if (::fstatat(descriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)
            || status.st_uid != ::getuid())
            continue;
        const bool old = now - qint64(status.st_mtim.tv_sec) > staleAfterSeconds;
        // A name without a pid is kept until it is old: it cannot say whether its writer still runs.
        const bool orphaned = *owner > 0 && *owner != qint64(::getpid()) && !isAlive(*owner);
        if ((old || orphaned) && ::unlinkat(descriptor, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

}  // namespace OwnTemporaryFiles
