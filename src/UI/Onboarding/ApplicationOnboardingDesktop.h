#pragma once

#include "App/OnboardingDesktop.h"

#include <functional>
#include <memory>

class AlertPresenter;
class CommandRunner;
class GlobalShortcuts;
class PlatformBackend;

// The first-run guide's questions answered by the running application: the platform for the screen, the
// desktop's own settings (read through its commands, only when the guide asks) for its screenshot keys, and the
// global shortcuts for the keys another program holds; and what its pages do on the desktop: open its keyboard
// settings or our own Shortcuts settings, restart this program, warn through the alerts. The platform, the shortcuts and the alerts must
// outlive it.
class ApplicationOnboardingDesktop final : public OnboardingDesktop
{
public:
    ApplicationOnboardingDesktop(PlatformBackend& platform, const GlobalShortcuts& shortcuts,
                                 std::shared_ptr<CommandRunner> commands, AlertPresenter& alerts,
                                 std::function<void()> openShortcutSettings);

    bool screenCaptureGranted() const override;
    bool knowsKeyboardSettings() const override;
    bool systemShortcutsEnabled() const override;
    bool shortcutTaken(GlobalShortcutName name) const override;

    // What the guide's pages do on the desktop.
    // Opens the desktop's keyboard settings.
    void openKeyboardSettings();
    // Opens our own Settings at its Shortcuts tab.
    void openShortcutSettings();
    // Starts the application again.
    void relaunch();
    // "Done" found the desktop's screenshot keys still on.
    void showSystemShortcutsStillEnabled();

private:
    PlatformBackend& m_platform;
    const GlobalShortcuts& m_shortcuts;
    std::shared_ptr<CommandRunner> m_commands;
    AlertPresenter& m_alerts;
    std::function<void()> m_openShortcutSettings;
};
