#pragma once

#include "Platform/UserDefaults.h"

#include <optional>

// JSON file backend of UserDefaults. Booleans, integers, doubles (always with a fraction), strings,
// {"$data":"<base64>"} for data, arrays and objects; a leading UTF-8 byte-order mark is accepted.
//
// The file is read only when it is a regular file (a link to one is followed) of at most `maximumFileBytes`,
// opened without blocking, so a FIFO or a device in its place never stalls a start. A file that is not JSON,
// too large or not a regular file is damaged: it is moved aside (never overwritten) and reads as nothing, so
// the caller keeps the values it holds; until the next write puts them back with its own key, the file's absence
// reads as nothing too, and a file another writer puts there reads as the caller's values with that file's on top. A file that cannot be opened (no permission)
// reads as nothing and is never overwritten. One read serves a start, including the decision to move a damaged
// file aside.
// Writes put a new file with mode 0600 in the file's place, so a link there is replaced, never written through.
// The first read removes a lock file whose process has ended (one killed during a write); a live one's stays.
class UserDefaultsFileBackend final : public UserDefaults::Backend
{
public:
    explicit UserDefaultsFileBackend(QString path);

    std::optional<QVariantMap> read(const QVariantMap& kept) override;
    QVariantMap writeKey(const QString& key, const QVariant& value, const QVariantMap& kept) override;
    QString lastError() const override { return m_lastError; }
    QString damagedCopy() const override { return m_damagedCopy; }

    // How long a write waits for another process's lock before it gives up with an error.
    static constexpr int lockTimeoutMs = 5000;
    // Far above any real settings file (a few KB), yet small enough to read at every start.
    static constexpr qint64 maximumFileBytes = 4 * 1024 * 1024;

    // The file's contents, or nullopt when they are not a JSON object.
    static std::optional<QVariantMap> parse(const QByteArray& bytes);
    static QByteArray toJson(const QVariantMap& map);

private:
    // One look at the file.
    struct Reading
    {
        enum class Outcome { missing, parsed, damaged, unreadable };
        Outcome outcome = Outcome::missing;
        QVariantMap contents;
        QString reason;  // why it is damaged or unreadable
    };

    static QVariant decodeTaggedData(const QVariant& value);
    Reading readFile() const;
    void removeAbandonedLock() const;
    // With the lock held: the contents, a damaged file moved aside, or nothing when it could not be read.
    std::optional<QVariantMap> contentsLocked(Reading reading, const QVariantMap& kept);
    void moveDamagedFileAside(const QString& reason);
    QVariantMap withLostContents(QVariantMap contents, const QVariantMap& kept) const;

    QString m_path;
    QString m_lastError;
    QString m_damagedCopy;
    // This process set the file aside: its values live on only in the caller's memory until the next write.
    bool m_contentsLost = false;
    bool m_lockChecked = false;
};
