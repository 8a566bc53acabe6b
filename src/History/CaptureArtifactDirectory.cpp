/*
 * Maps a store's subfolder and file names onto checked folders below one root, and does the
 * reading, writing, renaming and deleting there. The constructor splits the root into a base and
 * the components to be checked, and folder() opens a CheckedFolder from them afresh for each
 * operation, so no check is carried over from an earlier call. Index loading runs through
 * readIndexData(), whose error text tells a missing index from an unreadable one. Saving runs
 * through writeIndexData(), which reports failure as text, while the writers of single files
 * throw.
 */
#include "History/CaptureArtifactDirectory.h"

#include "History/SafeFileName.h"
#include "History/StorageFolderError.h"
#include "Platform/AppPaths.h"
#include "Platform/BundleInfo.h"
#include "Platform/LogCategories.h"
#include "Storage/ExportError.h"
#include "Storage/ExportManager.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Shared by the move and the later search for side copies; the two must agree, or a copy set aside
// would not be found.
const QString kUnreadablePrefix = QStringLiteral("index.json.unreadable-");
const QString kIndexName = QStringLiteral("index.json");

QString errnoText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

}  // namespace

CaptureArtifactDirectory::CaptureArtifactDirectory(QString root, QStringList subdirectories, Logger logger)
    : m_root(QDir::cleanPath(root))
    , m_subdirectories(std::move(subdirectories))
    , m_logger(logger ? std::move(logger) : Logger(&CaptureArtifactDirectory::logToSystem))
{
    // The application's own stores answer for its data folder too; any other root only for itself.
    const QString dataHome = QDir::cleanPath(AppPaths::dataHome());
    // The added slash keeps out a sibling whose name merely begins with the identifier. With data
    // home /d and identifier APP, the root /d/APP/History gives the base /d and the components APP
    // and History, so both are checked.
    const QString appFolder = dataHome + QLatin1Char('/') + BundleInfo::identifier;
    if (m_root.startsWith(appFolder + QLatin1Char('/'))) {
        m_base = dataHome;
        m_own = m_root.mid(dataHome.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    } else {
        // Here only the last component is checked: /tmp/x/History gives the base /tmp/x and the
        // single component History.
        const QFileInfo info(m_root);
        m_base = info.path();
        m_own = {info.fileName()};
    }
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

// Builds text only and does not touch the disk, so a returned path says nothing about whether the
// file exists or its folder is usable.
std::optional<QString> CaptureArtifactDirectory::filePath(const QString& subdirectory, const QString& name) const
{
    if (!SafeFileName::isSafe(name) || !SafeFileName::isSafe(subdirectory))
        return std::nullopt;
    return subdirectoryPath(subdirectory) + QLatin1Char('/') + name;
}

// An unsafe subfolder name yields a default CheckedFolder before any path is opened. The empty
// name is let through because it selects the root.
CheckedFolder CaptureArtifactDirectory::folder(const QString& subdirectory, bool create) const
{
    QStringList own = m_own;
    if (!subdirectory.isEmpty()) {
        if (!SafeFileName::isSafe(subdirectory))
            return {};
        own.append(subdirectory);
    }
    return CheckedFolder::open(m_base, own, create);
}

// Stops at the first folder that fails, so later ones may not have been created when the result is
// not empty.
QString CaptureArtifactDirectory::ensureDirectories() const
{
    for (const QString& name : m_subdirectories) {
        const CheckedFolder made = folder(name, true);
        if (!made.isValid()) {
            log(QStringLiteral("createDirectory failed at %1: %2").arg(subdirectoryPath(name), made.refusal()));
            return made.refusal();
        }
    }
    // Linux has no backup-exclusion attribute; nothing to set on the root.
    return {};
}

QString CaptureArtifactDirectory::folderRefusal() const
{
    for (const QString& name : m_subdirectories) {
        // Only a refusal ends the search. A folder that is invalid for another reason is passed
        // over, and the error comes up when something is written to it.
        const CheckedFolder checked = folder(name, true);
        if (checked.isRefused())
            return checked.path();
    }
    return {};
}

// The name comes first here, unlike in filePath() and the other file methods. Both are strings, so
// swapped arguments would still compile.
void CaptureArtifactDirectory::removeFile(const QString& name, const QString& subdirectory) const
{
    const std::optional<QString> path = filePath(subdirectory, name);
    if (!path) {
        log(QStringLiteral("remove failed at %1: %2")
                .arg(subdirectoryPath(subdirectory) + QLatin1Char('/') + name, QStringLiteral("not a plain file name")));
        return;
    }
    const CheckedFolder checked = folder(subdirectory);
    if (!checked.isValid()) {
        // A missing folder means the file is gone as well, which is the wanted result, so only
        // other causes are logged.
        if (!checked.isMissing())
            log(QStringLiteral("remove failed at %1: %2").arg(*path, checked.refusal()));
        return;
    }
    const int error = checked.remove(name);
    if (error != 0 && error != ENOENT)
        log(QStringLiteral("remove failed at %1: %2").arg(*path, errnoText(error)));
}

// The set must name every file still in use, since an empty set deletes all visible entries. With
// a.png, b.png and .tmp present and only a.png referenced, just b.png goes. After a load with
// parseFailed the index is only the default, so a set built from it would not name the stored
// files.
void CaptureArtifactDirectory::collectGarbage(const QString& subdirectory, const std::set<QString>& referenced) const
{
    const CheckedFolder checked = folder(subdirectory);
    if (!checked.isValid()) {
        // A linked folder would make us delete in some other place.
        log(QStringLiteral("GC listing failed at %1: %2").arg(subdirectoryPath(subdirectory), checked.refusal()));
        return;
    }
    for (const QString& name : checked.entries()) {
        if (name.startsWith(QLatin1Char('.')) || referenced.count(name) > 0)
            continue;
        const int error = checked.remove(name);
        // An entry that vanished between the listing and the removal counts as done, and a failure
        // on one entry does not stop the others.
        if (error != 0 && error != ENOENT)
            log(QStringLiteral("remove failed at %1/%2: %3").arg(checked.path(), name, errnoText(error)));
    }
}

std::optional<QByteArray> CaptureArtifactDirectory::readFile(const QString& subdirectory, const QString& name,
                                                             qint64 maximumBytes) const
{
    if (!SafeFileName::isSafe(name))
        return std::nullopt;
    // The subfolder name is checked inside folder(), which is called without create, so a read
    // does not ask for a missing folder to be made.
    return folder(subdirectory).read(name, maximumBytes);
}

void CaptureArtifactDirectory::writeFile(const QString& subdirectory, const QString& name, const QByteArray& data) const
{
    if (!SafeFileName::isSafe(name))
        throw ExportError::writeFailed();
    const CheckedFolder checked = folder(subdirectory, true);
    // Refusal is tested before general invalidity because a refused folder is invalid too; the
    // other order would lose the error that names the offending folder.
    if (checked.isRefused())
        throw StorageFolderError(checked.path());
    if (!checked.isValid())
        throw ExportError::writeFailed(checked.error());
    if (const int error = checked.write(name, data))
        throw ExportError::writeFailed(error);
}

void CaptureArtifactDirectory::writeImage(const QImage& image, const QString& path, const ImageFormat& format) const
{
    const QFileInfo target(path);
    const QString subdirectory = target.dir().dirName();
    // Rebuilding the folder from its last component proves that the path lies exactly one level
    // below the root. For the root /d/History, /d/History/images/a.png passes, while
    // /d/History/images/x/a.png rebuilds to /d/History/x and is rejected before any encoding.
    if (subdirectoryPath(subdirectory) != QDir::cleanPath(target.path()))
        throw ExportError::writeFailed();
    const std::optional<QByteArray> data = ExportManager::encode(image, format);
    if (!data)
        throw ExportError::writeFailed();
    writeFile(subdirectory, target.fileName(), *data);
}

std::function<std::optional<QByteArray>()> CaptureArtifactDirectory::imageSource(const QString& path) const
{
    const QFileInfo target(path);
    const QString subdirectory = target.dir().dirName();
    const bool inside = subdirectoryPath(subdirectory) == QDir::cleanPath(target.path());
    // The closure carries a copy of this whole value, so it may outlive the object and run on
    // another thread. The position of the path is judged now, but the folder is opened and the
    // file read only when the closure is called.
    return [storage = *this, subdirectory, name = target.fileName(), inside]() -> std::optional<QByteArray> {
        if (!inside)
            return std::nullopt;
        return storage.readFile(subdirectory, name, maximumImageBytes);
    };
}

bool CaptureArtifactDirectory::hasFile(const QString& subdirectory, const QString& name) const
{
    return SafeFileName::isSafe(name) && folder(subdirectory).hasFile(name);
}

int CaptureArtifactDirectory::renameFile(const QString& subdirectory, const QString& from, const QString& to) const
{
    // An unsafe name is reported as EINVAL, so callers handle it like any other errno.
    if (!SafeFileName::isSafe(from) || !SafeFileName::isSafe(to))
        return EINVAL;
    return folder(subdirectory).rename(from, to);
}

void CaptureArtifactDirectory::removeStaleTemporaries() const
{
    folder().removeStaleTemporaries();
    for (const QString& name : m_subdirectories)
        folder(name).removeStaleTemporaries();
}

// Has three outcomes that loadIndex() tells apart: data, nothing with the error left alone (no
// index yet), and nothing with the error set (an index that cannot be read). The caller must pass
// a valid pointer to an empty string, or a missing index would be taken for a failed one.
std::optional<QByteArray> CaptureArtifactDirectory::readIndexData(QString* error) const
{
    const CheckedFolder root = folder();
    if (!root.isValid()) {
        // No folder yet is no index; a refused one stands for an index that cannot be read.
        if (!root.isMissing())
            *error = root.refusal();
        return std::nullopt;
    }
    int readError = 0;
    std::optional<QByteArray> data = root.read(kIndexName, maximumIndexBytes, &readError);
    if (data)
        return data;
    // The folder exists but holds no index, which is the normal state before the first save.
    if (readError == ENOENT)
        return std::nullopt;
    switch (readError) {
    case ELOOP:
        *error = QStringLiteral("%1 is a link").arg(indexPath());
        break;
    case EFBIG:
        *error = QStringLiteral("\"%1\" is too large").arg(indexPath());
        break;
    case EINVAL:
        *error = QStringLiteral("\"%1\" exists and is not a regular file").arg(indexPath());
        break;
    default:
        *error = QStringLiteral("\"%1\": %2").arg(indexPath(), errnoText(readError));
        break;
    }
    return std::nullopt;
}

void CaptureArtifactDirectory::logIndexLoadFailure(const QString& error) const
{
    log(QStringLiteral("index load failed at %1, GC skipped: %2").arg(indexPath(), error));
}

void CaptureArtifactDirectory::logSkippedEntries(int skipped, const QString& firstReason) const
{
    log(QStringLiteral("index read at %1 without %2 damaged %3, GC skipped: %4")
            .arg(indexPath())
            .arg(skipped)
            .arg(skipped == 1 ? QStringLiteral("entry") : QStringLiteral("entries"), firstReason));
}

// This is where persist() learns of a failure, because it ignores the result of
// ensureDirectories(). An empty string means success, so each failing branch has to supply a text.
QString CaptureArtifactDirectory::writeIndexData(const QByteArray& data) const
{
    const CheckedFolder root = folder({}, true);
    QString failure;
    if (!root.isValid())
        failure = root.isRefused() ? StorageFolderError::describe(root.path()) : ExportError::reasonFor(root.error());
    else if (const int error = root.write(kIndexName, data))
        failure = ExportError::reasonFor(error);
    if (!failure.isEmpty())
        log(QStringLiteral("index write failed at %1: %2").arg(indexPath(), failure));
    return failure;
}

bool CaptureArtifactDirectory::moveUnreadableIndexAside() const
{
    // Milliseconds in the stamp give successive side copies different names, so a later one does
    // not take the place of an earlier one.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz"));
    const QString target = kUnreadablePrefix + stamp;
    const int error = folder().rename(kIndexName, target);
    if (error != 0) {
        // Having no index to move also returns false, but without a log line.
        if (error != ENOENT)
            log(QStringLiteral("index move failed at %1: %2").arg(indexPath(), errnoText(error)));
        return false;
    }
    log(QStringLiteral("unreadable index kept at %1").arg(m_root + QLatin1Char('/') + target));
    return true;
}

bool CaptureArtifactDirectory::hasUnreadableIndexAside() const
{
    // Whatever was set aside (a FIFO or a folder in the index's place too) counts until a person removes it.
    const QStringList entries = folder().entries();
    return std::any_of(entries.begin(), entries.end(),
                       [](const QString& name) { return name.startsWith(kUnreadablePrefix); });
}
