#pragma once

#include "App/OnboardingDesktop.h"

#include <memory>

class CommandRunner;
class GlobalShortcuts;
class PlatformBackend;

// The first-run guide's questions answered by the running application: the platform for the screen, the
// desktop's own settings (read through its commands, only when the guide asks) for its screenshot keys, and the
// global shortcuts for the keys another program holds. The platform and the shortcuts must outlive it.
class ApplicationOnboardingDesktop final : public OnboardingDesktop
{
public:
    ApplicationOnboardingDesktop(PlatformBackend& platform, const GlobalShortcuts& shortcuts,
                                 std::shared_ptr<CommandRunner> commands);

    bool screenCaptureGranted() const override;
    bool systemShortcutsEnabled() const override;
    bool shortcutTaken(GlobalShortcutName name) const override;

private:
    PlatformBackend& m_platform;
    const GlobalShortcuts& m_shortcuts;
    std::shared_ptr<CommandRunner> m_commands;
};
