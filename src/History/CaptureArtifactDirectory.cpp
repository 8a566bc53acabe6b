#include "History/CaptureArtifactDirectory.h"

#include "Platform/AppPaths.h"
#include "Platform/LogCategories.h"
#include "Platform/SafeFileAccess.h"
#include "History/SafeFileName.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kUnreadablePrefix = QStringLiteral("index.json.unreadable-");

QString errnoText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// lstat: the entry itself, never a link's target.
std::optional<struct stat> entryStatus(const QString& path, int* error = nullptr)
{
    struct stat info {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0) {
        if (error)
            *error = errno;
        return std::nullopt;
    }
    return info;
}

}  // namespace

CaptureArtifactDirectory::CaptureArtifactDirectory(QString root, QStringList subdirectories, Logger logger)
    : m_root(QDir::cleanPath(root))
    , m_subdirectories(std::move(subdirectories))
    , m_logger(logger ? std::move(logger) : Logger(&CaptureArtifactDirectory::logToSystem))
{
}

QString CaptureArtifactDirectory::applicationSupportRoot(const QString& name)
{
    return AppPaths::applicationSupportDirectory() + QLatin1Char('/') + name;
}

void CaptureArtifactDirectory::logToSystem(const QString& message)
{
    qCCritical(lcStorage).noquote() << message;
}

void CaptureArtifactDirectory::log(const QString& message) const
{
    m_logger(message);
}

std::optional<QString> CaptureArtifactDirectory::filePath(const QString& subdirectory, const QString& name) const
{
    if (!SafeFileName::isSafe(name) || !SafeFileName::isSafe(subdirectory))
        return std::nullopt;
    return subdirectoryPath(subdirectory) + QLatin1Char('/') + name;
}

void CaptureArtifactDirectory::ensureDirectories() const
{
    for (const QString& name : m_subdirectories) {
        const QString path = subdirectoryPath(name);
        // The root is made private first, so that the subfolder never appears in a readable parent.
        if (!AppPaths::ensurePrivateDirectory(m_root) || !AppPaths::ensurePrivateDirectory(path)) {
            log(QStringLiteral("createDirectory failed at %1: %2")
                    .arg(path, QStringLiteral("not a private folder of this user (a link or another owner)")));
        }
    }
    // Linux has no backup-exclusion attribute; nothing to set on the root.
}

void CaptureArtifactDirectory::removeFile(const QString& name, const QString& subdirectory) const
{
    const std::optional<QString> path = filePath(subdirectory, name);
    if (!path) {
        log(QStringLiteral("remove failed at %1: %2")
                .arg(subdirectoryPath(subdirectory) + QLatin1Char('/') + name, QStringLiteral("not a plain file name")));
        return;
    }
    int error = 0;
    const std::optional<struct stat> info = entryStatus(*path, &error);
    if (!info) {
        if (error != ENOENT && error != ENOTDIR)
            log(QStringLiteral("remove failed at %1: %2").arg(*path, errnoText(error)));
        return;
    }
    if (S_ISDIR(info->st_mode)) {
        // removeRecursively never follows links inside the folder.
        if (!QDir(*path).removeRecursively())
            log(QStringLiteral("remove failed at %1: %2").arg(*path, QStringLiteral("the folder could not be removed")));
        return;
    }
    if (unlink(QFile::encodeName(*path).constData()) != 0 && errno != ENOENT)
        log(QStringLiteral("remove failed at %1: %2").arg(*path, errnoText(errno)));
}

void CaptureArtifactDirectory::collectGarbage(const QString& subdirectory, const std::set<QString>& referenced) const
{
    const QString path = subdirectoryPath(subdirectory);
    int error = 0;
    const std::optional<struct stat> rootInfo = entryStatus(m_root, &error);
    const std::optional<struct stat> info = rootInfo ? entryStatus(path, &error) : std::nullopt;
    if (!info) {
        log(QStringLiteral("GC listing failed at %1: %2").arg(path, errnoText(error)));
        return;
    }
    // A linked folder would make us delete in some other place.
    if (!S_ISDIR(rootInfo->st_mode) || !S_ISDIR(info->st_mode) || !SafeFileName::isSafe(subdirectory)) {
        log(QStringLiteral("GC listing failed at %1: %2").arg(path, QStringLiteral("not a folder of its own (a link?)")));
        return;
    }
    const QDir folder(path);
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString& name : entries) {
        if (name.startsWith(QLatin1Char('.')) || referenced.count(name) > 0)
            continue;
        removeFile(name, subdirectory);
    }
}

std::optional<QByteArray> CaptureArtifactDirectory::readIndexData(QString* error) const
{
    try {
        return SafeFileAccess().read(indexPath(), maximumIndexBytes);
    } catch (const SafeFileAccess::Failure& failure) {
        // Only an index that is not there at all is no index: a link to nothing still stood for one.
        if (failure.kind != SafeFileAccess::Failure::Kind::notFound || entryStatus(indexPath()))
            *error = failure.description();
        return std::nullopt;
    }
}

void CaptureArtifactDirectory::logIndexLoadFailure(const QString& error) const
{
    log(QStringLiteral("index load failed at %1, GC skipped: %2").arg(indexPath(), error));
}

QString CaptureArtifactDirectory::writeIndexData(const QByteArray& data) const
{
    try {
        SafeFileAccess().write(indexPath(), data, SafeFileAccess::Permissions::ownerOnly);
    } catch (const SafeFileAccess::Failure& failure) {
        log(QStringLiteral("index write failed at %1: %2").arg(indexPath(), failure.description()));
        return failure.description().isEmpty() ? QStringLiteral("unknown error") : failure.description();
    }
    return {};
}

bool CaptureArtifactDirectory::moveUnreadableIndexAside() const
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz"));
    const QString target = m_root + QLatin1Char('/') + kUnreadablePrefix + stamp;
    if (rename(QFile::encodeName(indexPath()).constData(), QFile::encodeName(target).constData()) != 0) {
        if (errno != ENOENT)
            log(QStringLiteral("index move failed at %1: %2").arg(indexPath(), errnoText(errno)));
        return false;
    }
    log(QStringLiteral("unreadable index kept at %1").arg(target));
    return true;
}

bool CaptureArtifactDirectory::hasUnreadableIndexAside() const
{
    // Whatever was set aside (a FIFO or a folder in the index's place too) counts until a person removes it.
    const QDir::Filters anyEntry = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    return !QDir(m_root).entryList({kUnreadablePrefix + QLatin1Char('*')}, anyEntry).isEmpty();
}
