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
    const std::optional<QVariant> document = JsonReader::parse(bytes);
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
    QFile file(m_path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (const std::optional<QVariantMap> contents = parse(file.readAll()))
        return *contents;
    // Corrupt: set it aside under the lock so the next write starts fresh without losing the old bytes.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (lock.tryLock(5000))
        return readLocked();
    return {};
}

QVariantMap UserDefaultsFileBackend::readLocked()
{
    QFile file(m_path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(lcStorage).noquote() << QStringLiteral("cannot read settings at %1: %2").arg(m_path, file.errorString());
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
        qCCritical(lcStorage).noquote() << QStringLiteral("settings file was unreadable and was moved to %1").arg(aside);
    else
        qCCritical(lcStorage).noquote() << QStringLiteral("settings file %1 is unreadable and could not be moved aside").arg(m_path);
    return {};
}

QVariantMap UserDefaultsFileBackend::writeKey(const QString& key, const QVariant& value)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.lock()) {
        qCCritical(lcStorage).noquote() << QStringLiteral("cannot lock settings at %1").arg(m_path);
        return read();
    }
    QVariantMap contents = readLocked();
    if (QFile::exists(m_path) && contents.isEmpty() && QFileInfo(m_path).size() > 0 && !QFileInfo(m_path).isReadable())
        return contents;  // unreadable, not corrupt: never overwrite what we could not read
    if (value.isValid())
        contents.insert(key, value);
    else
        contents.remove(key);

    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCCritical(lcStorage).noquote() << QStringLiteral("cannot write settings at %1: %2").arg(m_path, file.errorString());
        return contents;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(toJson(contents));
    if (!file.commit())
        qCCritical(lcStorage).noquote() << QStringLiteral("cannot write settings at %1: %2").arg(m_path, file.errorString());
    return contents;
}
