#pragma once

// What the first-run guide's pages do beyond their coordinator: the desktop's settings, a restart, a warning.
class OnboardingPageActions
{
public:
    virtual ~OnboardingPageActions() = default;

    // Opens the desktop's keyboard settings.
    virtual void openKeyboardSettings() = 0;
    // Opens our own Settings at its Shortcuts tab.
    virtual void openShortcutSettings() = 0;
    // Starts the application again.
    virtual void relaunch() = 0;
    // "Done" found the desktop's screenshot keys still on.
    virtual void showSystemShortcutsStillEnabled() = 0;
};
