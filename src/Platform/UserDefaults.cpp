/*
 * Serves settings from a cached map that a backend, either a file or plain memory, fills and
 * updates. The first access reads the backend; a write passes through it, and the map it returns
 * becomes the new cache. Methods touch the cache and backend under m_mutex, then report damage
 * once the lock is released, so the observer runs without it. The typed getters all convert what
 * object() returns.
 */
#include "Platform/UserDefaults.h"

#include "Platform/AppPaths.h"
#include "Platform/UserDefaultsFileBackend.h"

#include <QMutexLocker>

#include <utility>

namespace {

// Its own map is the authority, so the cached maps passed to both methods are ignored.
class InMemoryBackend final : public UserDefaults::Backend
{
public:
    explicit InMemoryBackend(QVariantMap initial) : m_values(std::move(initial)) {}
    std::optional<QVariantMap> read(const QVariantMap&) override { return m_values; }
    QVariantMap writeKey(const QString& key, const QVariant& value, const QVariantMap&) override
    {
        // An invalid value means removal, which is how remove() arrives here through set().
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
    // The typed getters test only for LongLong and Double among the numbers, so an Int 5 stored
    // unchanged would read back as 0 from integerForKey().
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

// Call with m_mutex held. takeRead() always leaves a map in m_cache, even after a failed read, so
// the dereference is valid.
QVariantMap& UserDefaults::cache() const
{
    if (!m_cache)
        takeRead(m_backend->read({}));
    return *m_cache;
}

void UserDefaults::takeRead(std::optional<QVariantMap> contents) const
{
    // Must come before the cache is replaced: noteDamage() judges by the old contents whether
    // values were still held in memory.
    noteDamage();
    if (contents)
        m_cache = std::move(*contents);
    else if (!m_cache)
        m_cache = QVariantMap();
}

void UserDefaults::noteDamage() const
{
    const QString copy = m_backend->damagedCopy();
    if (copy.isEmpty())
        return;
    // Damage found before the last was reported replaces it, so the observer hears of the newest
    // copy.
    m_untoldDamage = copy;
    m_untoldKept = m_cache && !m_cache->isEmpty();
}

void UserDefaults::reportDamage() const
{
    QString copy;
    bool kept = false;
    DamageObserver observer;
    {
        QMutexLocker locker(&m_mutex);
        // Without an observer the damage stays pending until setDamageObserver() installs one and
        // reports it.
        if (m_untoldDamage.isEmpty() || !m_damageObserver)
            return;
        // Taking the path out under the lock lets only one thread report each noted damage.
        copy = std::exchange(m_untoldDamage, QString());
        kept = m_untoldKept;
        observer = m_damageObserver;
    }
    observer(copy, kept);
}

void UserDefaults::setDamageObserver(DamageObserver observer)
{
    {
        QMutexLocker locker(&m_mutex);
        m_damageObserver = std::move(observer);
    }
    reportDamage();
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
    QVariant value;
    {
        QMutexLocker locker(&m_mutex);
        value = cache().value(key);
    }
    reportDamage();
    return value;
}

void UserDefaults::set(const QString& key, const QVariant& value)
{
    {
        QMutexLocker locker(&m_mutex);
        // Loads the cache if this is the first access, so the backend gets the current values
        // along with the change.
        const QVariantMap kept = cache();
        m_cache = m_backend->writeKey(key, normalized(value), kept);
        noteDamage();
    }
    reportDamage();
}

void UserDefaults::remove(const QString& key)
{
    set(key, QVariant());
}

QStringList UserDefaults::keys() const
{
    QStringList keys;
    {
        QMutexLocker locker(&m_mutex);
        keys = cache().keys();
    }
    reportDamage();
    return keys;
}

void UserDefaults::synchronize()
{
    {
        QMutexLocker locker(&m_mutex);
        takeRead(m_backend->read(m_cache.value_or(QVariantMap())));
    }
    reportDamage();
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
        // Case does not matter, and a number counts when it is a nonzero integer: "YES" and "2"
        // are true, while "0", "1.5" and "abc" are false because text that does not parse yields
        // 0.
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
    // The cast drops the fraction, so 2.9 gives 2 and -2.9 gives -2. The string "2.9" gives 0
    // instead, as it is not a whole integer.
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
    // Booleans, lists and byte arrays are not turned into text; they give a null string, as a
    // missing key does.
    default: return {};
    }
}

QByteArray UserDefaults::dataForKey(const QString& key) const
{
    const QVariant value = object(key);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}
