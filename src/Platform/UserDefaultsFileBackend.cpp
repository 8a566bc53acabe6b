#include "Platform/UserDefaultsFileBackend.h"

#include "Platform/JsonReader.h"
#include "Platform/JsonWriter.h"
#include "Platform/LogCategories.h"
#include "Platform/SafeFileAccess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cstdio>
#include <utility>

#include <sys/stat.h>

namespace {

// The directory entry itself (a link is not followed): another process's write puts a new one in its place.
struct SettingsEntryIdentity
{
    dev_t device;
    ino_t inode;
    mode_t mode;
    off_t size;
    time_t modifiedSeconds;
    long modifiedNanoseconds;

    bool operator==(const SettingsEntryIdentity&) const = default;
};

std::optional<SettingsEntryIdentity> settingsEntryIdentity(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return SettingsEntryIdentity {status.st_dev, status.st_ino, status.st_mode, status.st_size,
                                  status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

}  // namespace

UserDefaultsFileBackend::UserDefaultsFileBackend(QString path)
    : m_path(std::move(path))
{
}

QVariant UserDefaultsFileBackend::decodeTaggedData(const QVariant& value)
{
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList list = value.toList();
        for (QVariant& element : list)
            element = decodeTaggedData(element);
        return list;
    }
    if (value.typeId() != QMetaType::QVariantMap)
        return value;
    QVariantMap map = value.toMap();
    const QVariant tag = map.value(QStringLiteral("$data"));
    if (map.size() == 1 && tag.typeId() == QMetaType::QString)
        return QByteArray::fromBase64(tag.toString().toLatin1());
    for (auto it = map.begin(); it != map.end(); ++it)
        it.value() = decodeTaggedData(it.value());
    return map;
}

std::optional<QVariantMap> UserDefaultsFileBackend::parse(const QByteArray& bytes)
{
    // Some editors start UTF-8 files with a byte-order mark; it is not part of the JSON.
    const QByteArray utf8Mark("\xEF\xBB\xBF");
    const std::optional<QVariant> document = JsonReader::parse(bytes.startsWith(utf8Mark) ? bytes.mid(3) : bytes);
    if (!document || document->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return decodeTaggedData(*document).toMap();
}

QByteArray UserDefaultsFileBackend::toJson(const QVariantMap& map)
{
    JsonWriter::Options options;
    options.style = JsonWriter::Style::Pretty;
    options.escapeSlashes = false;
    options.integralDoublesAsIntegers = false;
    options.dataAsTaggedObject = true;
    return JsonWriter::write(map, options) + '\n';
}

void UserDefaultsFileBackend::removeAbandonedLock() const
{
    const QString path = m_path + QStringLiteral(".lock");
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    // Judged by its process alone, never by its age: taking over a lock whose process is gone and releasing it
    // removes the file, while a lock a live process holds (however long) is left to it.
    QLockFile lock(path);
    lock.setStaleLockTime(0);
    if (lock.tryLock(0))
        lock.unlock();
}

std::optional<QVariantMap> UserDefaultsFileBackend::read(const QVariantMap& kept)
{
    if (!std::exchange(m_lockChecked, true))
        removeAbandonedLock();
    m_lastError.clear();
    m_damagedCopy.clear();
    const std::optional<SettingsEntryIdentity> readEntry = settingsEntryIdentity(m_path);
    Reading reading = readFile();
    switch (reading.outcome) {
    case Reading::Outcome::missing:
        if (m_contentsLost)
            return std::nullopt;
        return QVariantMap();
    case Reading::Outcome::parsed:
        return withLostContents(std::move(reading.contents), kept);
    case Reading::Outcome::unreadable:
        m_lastError = QStringLiteral("cannot read settings at %1: %2").arg(m_path, reading.reason);
        return std::nullopt;
    case Reading::Outcome::damaged:
        break;
    }
    // Damaged: set it aside under the lock so the next write starts fresh without losing the old bytes.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(lockTimeoutMs)) {
        m_lastError = QStringLiteral("settings at %1 are unreadable and locked by another process").arg(m_path);
        return std::nullopt;
    }
    // Only the file that was read is judged by that read: one that a writer has put in its place since is read.
    if (settingsEntryIdentity(m_path) != readEntry)
        reading = readFile();
    return contentsLocked(std::move(reading), kept);
}

UserDefaultsFileBackend::Reading UserDefaultsFileBackend::readFile() const
{
    using Kind = SafeFileAccess::Failure::Kind;
    Reading reading;
    QByteArray bytes;
    try {
        bytes = SafeFileAccess().read(m_path, maximumFileBytes);
    } catch (const SafeFileAccess::Failure& failure) {
        switch (failure.kind) {
        case Kind::notFound:
            reading.outcome = Reading::Outcome::missing;
            break;
        case Kind::notRegularFile:
        case Kind::isFolderPath:
        case Kind::tooLarge:
            reading.outcome = Reading::Outcome::damaged;
            break;
        case Kind::outsideRoot:
        case Kind::ioError:
            reading.outcome = Reading::Outcome::unreadable;
            break;
        }
        reading.reason = failure.kind == Kind::tooLarge
                             ? QStringLiteral("larger than %1 bytes").arg(maximumFileBytes)
                             : failure.description();
        return reading;
    }
    if (std::optional<QVariantMap> contents = parse(bytes)) {
        reading.outcome = Reading::Outcome::parsed;
        reading.contents = std::move(*contents);
    } else if (bytes.trimmed().isEmpty()) {
        reading.outcome = Reading::Outcome::parsed;  // an empty file holds no settings; nothing to keep
    } else {
        reading.outcome = Reading::Outcome::damaged;
        reading.reason = QStringLiteral("not a JSON object");
    }
    return reading;
}

QVariantMap UserDefaultsFileBackend::withLostContents(QVariantMap contents, const QVariantMap& kept) const
{
    // Another writer's new file (a key set from the command line, or the person's repaired copy) holds only what
    // it wrote: the values this process kept fill in the rest until the next write stores them.
    if (!m_contentsLost)
        return contents;
    QVariantMap merged = kept;
    for (auto it = contents.cbegin(); it != contents.cend(); ++it)
        merged.insert(it.key(), it.value());
    return merged;
}

std::optional<QVariantMap> UserDefaultsFileBackend::contentsLocked(Reading reading, const QVariantMap& kept)
{
    switch (reading.outcome) {
    case Reading::Outcome::missing:
        if (m_contentsLost)
            return std::nullopt;
        return QVariantMap();
    case Reading::Outcome::parsed:
        return withLostContents(std::move(reading.contents), kept);
    case Reading::Outcome::unreadable:
        m_lastError = QStringLiteral("cannot read settings at %1: %2").arg(m_path, reading.reason);
        qCCritical(lcStorage).noquote() << m_lastError;
        return std::nullopt;
    case Reading::Outcome::damaged:
        moveDamagedFileAside(reading.reason);
        return std::nullopt;
    }
    return std::nullopt;
}

void UserDefaultsFileBackend::moveDamagedFileAside(const QString& reason)
{
    const QString aside = m_path + QStringLiteral(".corrupt-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // A rename never opens the file, whatever it is.
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(aside).constData()) == 0) {
        m_lastError = QStringLiteral("settings file was unreadable (%1) and was moved to %2").arg(reason, aside);
        m_damagedCopy = aside;
        m_contentsLost = true;
    } else
        m_lastError = QStringLiteral("settings file %1 is unreadable (%2) and could not be moved aside").arg(m_path, reason);
    qCCritical(lcStorage).noquote() << m_lastError;
}

QVariantMap UserDefaultsFileBackend::writeKey(const QString& key, const QVariant& value, const QVariantMap& kept)
{
    const auto changed = [&](QVariantMap contents) {
        if (value.isValid())
            contents.insert(key, value);
        else
            contents.remove(key);
        return contents;
    };
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    // Bounded: a lock held by a stopped process, or a folder in the lock file's place, must not hang the caller.
    if (!lock.tryLock(lockTimeoutMs)) {
        const QVariantMap contents = read(kept).value_or(kept);
        m_lastError = QStringLiteral("cannot lock settings at %1 (%2.lock is held or not a lock file); \"%3\" was not saved")
                          .arg(m_path, m_path, key);
        qCCritical(lcStorage).noquote() << m_lastError;
        return contents;
    }
    m_lastError.clear();
    m_damagedCopy.clear();
    // Another process's keys are read again under the lock, so that this write keeps them.
    Reading reading = readFile();
    const bool unreadable = reading.outcome == Reading::Outcome::unreadable;
    const std::optional<QVariantMap> current = contentsLocked(std::move(reading), kept);
    if (unreadable)
        return changed(kept);  // never overwrite what we could not read; the change holds for this run only
    // A file set aside (now or before) gives its place to the values this process kept.
    const QVariantMap base = current.value_or(kept);
    const QString damageError = m_lastError;
    QVariantMap contents = changed(base);
    try {
        SafeFileAccess().write(m_path, toJson(contents), SafeFileAccess::Permissions::ownerOnly);
    } catch (const SafeFileAccess::Failure& failure) {
        m_lastError = QStringLiteral("cannot write settings at %1: %2").arg(m_path, failure.description());
        qCCritical(lcStorage).noquote() << m_lastError;
        return base;
    }
    m_contentsLost = false;
    m_lastError = damageError;
    return contents;
}
