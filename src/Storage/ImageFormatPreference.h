#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The user's choice of image format for saved captures; stored as its raw value under "defaultImageFormat".
class ImageFormatPreference
{
public:
    enum Value { png, jpeg };

    constexpr ImageFormatPreference(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    static QList<ImageFormatPreference> allCases();
    // Exactly "png" or "jpeg".
    static std::optional<ImageFormatPreference> fromRawValue(const QString& rawValue);
    QString rawValue() const;
    QString id() const { return rawValue(); }

private:
    Value m_value;
};

inline size_t qHash(ImageFormatPreference format, size_t seed = 0) { return qHash(int(format), seed); }
