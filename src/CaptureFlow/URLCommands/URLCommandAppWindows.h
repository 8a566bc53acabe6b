#pragma once

#include "App/DesktopIconAction.h"

#include <QString>

#include <optional>

// The application's windows and settings a link can reach without an image.
class URLCommandAppWindows
{
public:
    virtual ~URLCommandAppWindows() = default;

    virtual void restoreRecentlyClosedPin() = 0;
    virtual void openHistory() = 0;
    // The tab text as the link gave it.
    virtual void openSettings(const std::optional<QString>& tab) = 0;
    virtual void applyDesktopIcons(DesktopIconAction action) = 0;
};
