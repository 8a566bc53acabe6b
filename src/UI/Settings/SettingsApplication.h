#pragma once

class UpdaterController;

// What the settings window reaches beyond the settings: the update checker, the first-run guide, and whether
// auto-scrolling may post scroll-wheel events.
class SettingsApplication
{
public:
    virtual ~SettingsApplication() = default;

    // Made on first use (the first opening of the window or of the tray menu); may be null.
    virtual UpdaterController* updater() = 0;
    // Opens the first-run guide on its first page, or brings it forward.
    virtual void showSetupGuide() = 0;
    virtual bool accessibilityTrusted() = 0;
};
