#pragma once

#include "Capture/Screen.h"
#include "Platform/MonitorChoice.h"

#include <vector>

// The screen list (primary first, as Screens gives it) as monitors for MonitorChoice, their frames in global points:
// the command line and the plain capture module then choose a screen by one rule.
namespace ScreenChoice {

std::vector<MonitorChoice::Monitor> framesOf(const std::vector<Screen>& screens);

}  // namespace ScreenChoice
