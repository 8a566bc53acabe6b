#include "Platform/UserDefaults.h"

#include "Platform/AppPaths.h"
#include "Platform/UserDefaultsFileBackend.h"

#include <QMutexLocker>

namespace {

class InMemoryBackend final : public UserDefaults::Backend
{
public:
    explicit InMemoryBackend(QVariantMap initial) : m_values(std::move(initial)) {}
    QVariantMap read() override { return m_values; }
    QVariantMap writeKey(const QString& key, const QVariant& value) override
    {
        if (value.isValid())
            m_values.insert(key, value);
        else
            m_values.remove(key);
        return m_values;
    }

private:
    QVariantMap m_values;
};

// Keeps the stored kinds to the ones the file can tell apart.
QVariant normalized(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QStringList:
        return value.toList();
    default:
        return value;
    }
}

}  // namespace

UserDefaults::UserDefaults(std::unique_ptr<Backend> backend)
    : m_backend(std::move(backend))
{
}

QVariantMap& UserDefaults::cache() const
{
    if (!m_cache)
        m_cache = m_backend->read();
    return *m_cache;
}

QString UserDefaults::lastError() const
{
    QMutexLocker locker(&m_mutex);
    return m_backend->lastError();
}

UserDefaults::~UserDefaults() = default;

QString UserDefaults::standardFilePath()
{
    return AppPaths::configDirectory() + QStringLiteral("/defaults.json");
}

std::unique_ptr<UserDefaults> UserDefaults::inMemory(const QVariantMap& initial)
{
    return std::make_unique<UserDefaults>(std::make_unique<InMemoryBackend>(initial));
}

std::unique_ptr<UserDefaults> UserDefaults::atFile(const QString& path)
{
    return std::make_unique<UserDefaults>(std::make_unique<UserDefaultsFileBackend>(path));
}

QVariant UserDefaults::object(const QString& key) const
{
    QMutexLocker locker(&m_mutex);
    return cache().value(key);
}

void UserDefaults::set(const QString& key, const QVariant& value)
{
    QMutexLocker locker(&m_mutex);
    m_cache = m_backend->writeKey(key, normalized(value));
}

void UserDefaults::remove(const QString& key)
{
    set(key, QVariant());
}

QStringList UserDefaults::keys() const
{
    QMutexLocker locker(&m_mutex);
    return cache().keys();
}

void UserDefaults::synchronize()
{
    QMutexLocker locker(&m_mutex);
    m_cache = m_backend->read();
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::LongLong: return value.toLongLong() != 0;
    case QMetaType::Double: return value.toDouble() != 0.0;
    case QMetaType::QString: {
        const QString text = value.toString().toLower();
        return text == QLatin1String("yes") || text == QLatin1String("true") || text.toLongLong() != 0;
    }
    default: return false;
    }
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? 1 : 0;
    case QMetaType::LongLong: return value.toLongLong();
    case QMetaType::Double: return static_cast<qint64>(value.toDouble());
    case QMetaType::QString: return value.toString().toLongLong();
    default: return 0;
    }
}

double UserDefaults::doubleForKey(const QString& key) const
{
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? 1.0 : 0.0;
    case QMetaType::LongLong:
    case QMetaType::Double: return value.toDouble();
    case QMetaType::QString: return value.toString().toDouble();
    default: return 0.0;
    }
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString();
    case QMetaType::LongLong:
    case QMetaType::Double: return value.toString();
    default: return {};
    }
}

QByteArray UserDefaults::dataForKey(const QString& key) const
{
    const QVariant value = object(key);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}
