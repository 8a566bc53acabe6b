#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

// Typed key/value settings shared by the application and the command line.
// Values are QVariant holding bool, qint64, double, QString, QByteArray (data), QVariantList or QVariantMap.
// The file backend keeps them in one JSON file; every write locks the file, re-reads it, changes only its own
// key and replaces the file atomically, so two processes never lose each other's keys.
class UserDefaults
{
public:
    class Backend
    {
    public:
        virtual ~Backend() = default;
        virtual QVariantMap read() = 0;
        // Sets (or with an invalid value removes) one key in the backing store; returns the store's new contents.
        virtual QVariantMap writeKey(const QString& key, const QVariant& value) = 0;
        // Why the last read or write did not reach the backing store; empty when it did.
        virtual QString lastError() const { return {}; }
    };

    explicit UserDefaults(std::unique_ptr<Backend> backend);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The user's store, $XDG_CONFIG_HOME/app.vellumix.Vellumix/defaults.json, shared by the application and the
    // command line; each mode opens it once (atFile(standardFilePath())).
    static QString standardFilePath();
    static std::unique_ptr<UserDefaults> inMemory(const QVariantMap& initial = {});
    static std::unique_ptr<UserDefaults> atFile(const QString& path);

    // Invalid QVariant when the key is absent.
    QVariant object(const QString& key) const;
    void set(const QString& key, const QVariant& value);
    void remove(const QString& key);
    QStringList keys() const;
    // Re-reads the backing store so that another process's writes become visible.
    void synchronize();
    // Why the last read or write of the backing store failed (a value then stays unsaved); empty when it worked.
    QString lastError() const;

    // Lenient readers: an absent key or a value of the wrong kind reads as the zero value.
    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;
    QByteArray dataForKey(const QString& key) const;

private:
    mutable QMutex m_mutex;
    // The store is read on first use, so that work which needs no setting never pays for reading them.
    QVariantMap& cache() const;

    std::unique_ptr<Backend> m_backend;
    mutable std::optional<QVariantMap> m_cache;
};
