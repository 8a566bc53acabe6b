#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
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
        // The store's contents; nullopt when it holds something that could not be read (the caller keeps what
        // it has). `kept` (the values the caller holds) stands in for contents the store lost to damage.
        virtual std::optional<QVariantMap> read(const QVariantMap& kept) = 0;
        // Sets (or with an invalid value removes) one key in the backing store; returns the store's new contents.
        // `kept` (the values the caller holds) stands in for a store whose contents were lost to damage.
        virtual QVariantMap writeKey(const QString& key, const QVariant& value, const QVariantMap& kept) = 0;
        // Why the last read or write did not reach the backing store; empty when it did.
        virtual QString lastError() const { return {}; }
        // Where the last read or write put a damaged store it set aside; empty when it set none aside.
        virtual QString damagedCopy() const { return {}; }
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

    // A damaged store is set aside, and the values read before it stay in use: nothing is lost while the
    // process runs, and the next change writes them back with it. `observer` hears of each damaged copy set
    // aside, with whether values were kept (false when there were none yet, as at a start); one set aside
    // before the observer came is told at once. Called on the thread that read or wrote, outside any lock.
    using DamageObserver = std::function<void(const QString& damagedCopy, bool keptValues)>;
    void setDamageObserver(DamageObserver observer);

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
    // Takes the backend's answer to a read, keeping the cache when the store could not be read.
    void takeRead(std::optional<QVariantMap> contents) const;
    void noteDamage() const;
    void reportDamage() const;

    std::unique_ptr<Backend> m_backend;
    mutable std::optional<QVariantMap> m_cache;
    DamageObserver m_damageObserver;
    // A damaged copy not yet told to the observer, and whether values were kept then.
    mutable QString m_untoldDamage;
    mutable bool m_untoldKept = false;
};
