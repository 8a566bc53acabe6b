#pragma once

#include <QString>

#include <optional>

// The tabs of the settings window, stored and named by their raw values ("general", "screenshots", "shortcuts",
// "history", "storage", "about").
class SettingsTab
{
public:
    enum Value { general, screenshots, shortcuts, history, storage, about };

    constexpr SettingsTab(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // Exactly one of the raw values (case matters): "History" names no tab.
    static std::optional<SettingsTab> fromRawValue(const QString& rawValue);
    QString rawValue() const;

private:
    Value m_value;
};
