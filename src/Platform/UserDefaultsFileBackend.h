#pragma once

#include "Platform/UserDefaults.h"

#include <optional>

// JSON file backend of UserDefaults. Booleans, integers, doubles (always with a fraction), strings,
// {"$data":"<base64>"} for data, arrays and objects; a leading UTF-8 byte-order mark is accepted. The file is created with mode 0600. A file that cannot be
// parsed is moved aside (never overwritten) and reads as empty.
class UserDefaultsFileBackend final : public UserDefaults::Backend
{
public:
    explicit UserDefaultsFileBackend(QString path);

    QVariantMap read() override;
    QVariantMap writeKey(const QString& key, const QVariant& value) override;
    QString lastError() const override { return m_lastError; }

    // How long a write waits for another process's lock before it gives up with an error.
    static constexpr int lockTimeoutMs = 5000;

    // The file's contents, or nullopt when they are not a JSON object.
    static std::optional<QVariantMap> parse(const QByteArray& bytes);
    static QByteArray toJson(const QVariantMap& map);

private:
    static QVariant decodeTaggedData(const QVariant& value);
    QVariantMap readLocked();

    QString m_path;
    QString m_lastError;
};
