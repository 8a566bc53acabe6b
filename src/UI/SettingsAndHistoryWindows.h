#pragma once

#include <QString>

#include <optional>

// The application's own windows the state opens on request: the settings and the capture history.
class SettingsAndHistoryWindows
{
public:
    virtual ~SettingsAndHistoryWindows() = default;

    // The tab's raw value, or none for the window as it was.
    virtual void showSettings(const std::optional<QString>& tab) = 0;
    virtual void showHistory() = 0;
};
