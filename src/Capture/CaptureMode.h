#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// How a screenshot was started. The raw values also name the source mode in the capture history.
class CaptureMode
{
public:
    enum Value { area, fullscreen, window, scrolling };

    constexpr CaptureMode(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    static QList<CaptureMode> allCases();
    // Exactly "Area", "Full Screen", "Window" or "Scrolling" (case and blank matter).
    static std::optional<CaptureMode> fromRawValue(const QString& rawValue);
    QString rawValue() const;
    QString id() const { return rawValue(); }

private:
    Value m_value;
};

inline size_t qHash(CaptureMode mode, size_t seed = 0) { return qHash(int(mode), seed); }

template <>
struct std::hash<CaptureMode>
{
    size_t operator()(CaptureMode mode) const noexcept { return std::hash<int>()(int(mode)); }
};
