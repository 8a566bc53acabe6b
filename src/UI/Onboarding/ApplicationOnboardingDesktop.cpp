#include "UI/Onboarding/ApplicationOnboardingDesktop.h"

#include "App/SystemScreenshotShortcuts.h"
#include "Platform/CommandRunner.h"
#include "Platform/DesktopSession.h"
#include "Platform/PlatformBackend.h"
#include "Shortcuts/GlobalShortcuts.h"

ApplicationOnboardingDesktop::ApplicationOnboardingDesktop(PlatformBackend& platform,
                                                           const GlobalShortcuts& shortcuts,
                                                           std::shared_ptr<CommandRunner> commands)
    : m_platform(platform)
    , m_shortcuts(shortcuts)
    , m_commands(std::move(commands))
{
}

bool ApplicationOnboardingDesktop::screenCaptureGranted() const
{
    return m_platform.screenCaptureGranted();
}

bool ApplicationOnboardingDesktop::systemShortcutsEnabled() const
{
    return SystemScreenshotShortcuts(*m_commands, DesktopSessions::current()).anyEnabled();
}

bool ApplicationOnboardingDesktop::shortcutTaken(GlobalShortcutName name) const
{
    return m_shortcuts.state(name) == GlobalShortcuts::State::heldByAnotherProgram;
}
