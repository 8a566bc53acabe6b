#pragma once

#include "App/OnboardingStep.h"

class ApplicationOnboardingDesktop;
class OnboardingCoordinator;
class QWidget;

// The six pages of the first-run guide, one per step: a header (picture, title, explanation) centred above a
// footer bar of buttons. A page reads the coordinator as it is when made; the window makes it again when what
// it shows changes.
namespace OnboardingPages {

// `actions` must outlive the page.
QWidget* make(OnboardingStep step, OnboardingCoordinator& coordinator, ApplicationOnboardingDesktop& actions);

}  // namespace OnboardingPages
