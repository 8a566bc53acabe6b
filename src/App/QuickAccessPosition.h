#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The screen corner where the Quick Access thumbnails stack; stored as its raw value.
class QuickAccessPosition
{
public:
    enum Value { bottomRight, bottomLeft };

    constexpr QuickAccessPosition(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    static QList<QuickAccessPosition> allCases();
    // Exactly "bottomRight" or "bottomLeft".
    static std::optional<QuickAccessPosition> fromRawValue(const QString& rawValue);
    QString rawValue() const;
    QString id() const { return rawValue(); }
    // "Bottom Right" or "Bottom Left", localised.
    QString title() const;

private:
    Value m_value;
};

inline size_t qHash(QuickAccessPosition position, size_t seed = 0) { return qHash(int(position), seed); }
