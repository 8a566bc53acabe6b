/*
 * Answers the guide's questions and carries out its desktop actions by handing each to a
 * collaborator. This class keeps no answers: the platform, the desktop's settings or the shortcuts
 * are asked again at each call, so a later question can see a changed state. The keyboard settings
 * are reached through a short-lived SystemScreenshotShortcuts, built per call from the shared
 * command runner and the current session.
 */
#include "UI/Onboarding/ApplicationOnboardingDesktop.h"

#include "App/SystemScreenshotShortcuts.h"
#include "Platform/AppRelauncher.h"
#include "Platform/CommandRunner.h"
#include "Platform/DesktopSession.h"
#include "Platform/PlatformBackend.h"
#include "Shortcuts/GlobalShortcuts.h"
#include "UI/AlertPresenter.h"
#include "Utilities/L10n.h"

// The command runner is dereferenced without a check, so it must not be null. The settings
// function may be empty.
ApplicationOnboardingDesktop::ApplicationOnboardingDesktop(PlatformBackend& platform,
                                                           const GlobalShortcuts& shortcuts,
                                                           std::shared_ptr<CommandRunner> commands,
                                                           AlertPresenter& alerts,
                                                           std::function<void()> openShortcutSettings)
    : m_platform(platform)
    , m_shortcuts(shortcuts)
    , m_commands(std::move(commands))
    , m_alerts(alerts)
    , m_openShortcutSettings(std::move(openShortcutSettings))
{
}

bool ApplicationOnboardingDesktop::screenCaptureGranted() const
{
    return m_platform.screenCaptureGranted();
}

bool ApplicationOnboardingDesktop::knowsKeyboardSettings() const
{
    return SystemScreenshotShortcuts(*m_commands, DesktopSessions::current()).knowsSettings();
}

bool ApplicationOnboardingDesktop::systemShortcutsEnabled() const
{
    return SystemScreenshotShortcuts(*m_commands, DesktopSessions::current()).anyEnabled();
}

bool ApplicationOnboardingDesktop::shortcutTaken(GlobalShortcutName name) const
{
    // Just this one state counts as taken; a shortcut in some other state gives false.
    return m_shortcuts.state(name) == GlobalShortcuts::State::heldByAnotherProgram;
}

void ApplicationOnboardingDesktop::openKeyboardSettings()
{
    if (!SystemScreenshotShortcuts(*m_commands, DesktopSessions::current()).openSettings())
        m_alerts.showWarning(L10n::tr("Keyboard Settings Not Found"),
                             L10n::tr("None of the known keyboard settings programs could be started. Open the "
                                      "desktop's keyboard shortcut settings yourself."));
}

void ApplicationOnboardingDesktop::openShortcutSettings()
{
    // Calling an empty std::function throws, so without a function the request does nothing.
    if (m_openShortcutSettings)
        m_openShortcutSettings();
}

void ApplicationOnboardingDesktop::relaunch()
{
    AppRelauncher::relaunch();
}

void ApplicationOnboardingDesktop::showSystemShortcutsStillEnabled()
{
    m_alerts.showWarning(L10n::tr("Shortcuts not disabled"),
                         L10n::tr("It looks like the desktop's screenshot shortcuts are still enabled. Vellumix's "
                                  "Print / Shift+Print may not work until you turn them off."));
}
