#include "Platform/UserDefaultsFileBackend.h"

#include "Platform/JsonReader.h"
#include "Platform/JsonWriter.h"
#include "Platform/LogCategories.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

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

QVariantMap UserDefaultsFileBackend::read()
{
    m_lastError.clear();
    QFile file(m_path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("cannot read settings at %1: %2").arg(m_path, file.errorString());
        return {};
    }
    if (const std::optional<QVariantMap> contents = parse(file.readAll()))
        return *contents;
    // Corrupt: set it aside under the lock so the next write starts fresh without losing the old bytes.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (lock.tryLock(lockTimeoutMs))
        return readLocked();
    m_lastError = QStringLiteral("settings at %1 are unreadable and locked by another process").arg(m_path);
    return {};
}

QVariantMap UserDefaultsFileBackend::readLocked()
{
    QFile file(m_path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("cannot read settings at %1: %2").arg(m_path, file.errorString());
        qCCritical(lcStorage).noquote() << m_lastError;
        return {};
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (const std::optional<QVariantMap> contents = parse(bytes))
        return *contents;
    if (bytes.trimmed().isEmpty())
        return {};
    const QString aside = m_path + QStringLiteral(".corrupt-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (QFile::rename(m_path, aside))
        m_lastError = QStringLiteral("settings file was unreadable and was moved to %1").arg(aside);
    else
        m_lastError = QStringLiteral("settings file %1 is unreadable and could not be moved aside").arg(m_path);
    qCCritical(lcStorage).noquote() << m_lastError;
    return {};
}

QVariantMap UserDefaultsFileBackend::writeKey(const QString& key, const QVariant& value)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    // Bounded: a lock held by a stopped process, or a folder in the lock file's place, must not hang the caller.
    if (!lock.tryLock(lockTimeoutMs)) {
        QVariantMap contents = read();
        m_lastError = QStringLiteral("cannot lock settings at %1 (%2.lock is held or not a lock file); \"%3\" was not saved")
                          .arg(m_path, m_path, key);
        qCCritical(lcStorage).noquote() << m_lastError;
        return contents;
    }
    m_lastError.clear();
    QVariantMap contents = readLocked();
    if (QFile::exists(m_path) && contents.isEmpty() && QFileInfo(m_path).size() > 0 && !QFileInfo(m_path).isReadable())
        return contents;  // unreadable, not corrupt: never overwrite what we could not read
    m_lastError.clear();
    if (value.isValid())
        contents.insert(key, value);
    else
        contents.remove(key);

    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_lastError = QStringLiteral("cannot write settings at %1: %2").arg(m_path, file.errorString());
        qCCritical(lcStorage).noquote() << m_lastError;
        return readLocked();
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(toJson(contents));
    if (!file.commit()) {
        m_lastError = QStringLiteral("cannot write settings at %1: %2").arg(m_path, file.errorString());
        qCCritical(lcStorage).noquote() << m_lastError;
        return readLocked();
    }
    return contents;
}
