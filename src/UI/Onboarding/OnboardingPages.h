#pragma once

#include "App/OnboardingStep.h"

#include <functional>

class OnboardingCoordinator;
class QWidget;

// The six pages of the first-run guide, one per step: a header (picture, title, explanation) centred above a
// footer bar of buttons. A page reads the coordinator as it is when made; the window makes it again when what
// it shows changes.
namespace OnboardingPages {

// What the pages do beyond the coordinator.
struct Actions
{
    // Opens the desktop's keyboard settings.
    std::function<void()> openKeyboardSettings;
    // Starts the application again.
    std::function<void()> relaunch;
    // "Done" found the desktop's screenshot keys still on.
    std::function<void()> showSystemShortcutsStillEnabled;
};

QWidget* make(OnboardingStep step, OnboardingCoordinator& coordinator, const Actions& actions);

}  // namespace OnboardingPages
