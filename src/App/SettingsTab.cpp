/*
 * Translates between tabs and their stored names by searching one table in both directions, so the
 * two cannot disagree.
 */
#include "App/SettingsTab.h"

#include <array>

namespace {

// A new tab needs a row here and a larger count; without the row, rawValue() returns a null string
// for it.
constexpr std::array<std::pair<SettingsTab::Value, const char*>, 6> rawValues {{
    {SettingsTab::general, "general"},
    {SettingsTab::screenshots, "screenshots"},
    {SettingsTab::shortcuts, "shortcuts"},
    {SettingsTab::history, "history"},
    {SettingsTab::storage, "storage"},
    {SettingsTab::about, "about"},
}};

}  // namespace

std::optional<SettingsTab> SettingsTab::fromRawValue(const QString& rawValue)
{
    for (const auto& [value, raw] : rawValues) {
        if (rawValue == QLatin1String(raw))
            return SettingsTab(value);
    }
    return std::nullopt;
}

QString SettingsTab::rawValue() const
{
    for (const auto& [value, raw] : rawValues) {
        if (value == m_value)
            return QString::fromLatin1(raw);
    }
    return {};
}
