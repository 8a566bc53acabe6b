#pragma once

#include "Platform/LauncherScreenshot.h"

#include <optional>

// The answer the launcher's capture module got from the Screenshot portal for this command and handed on
// (LauncherScreenshot): the first screenshot of the process takes it, once, instead of asking the desktop again.
namespace LauncherScreenshotAnswer {

// Nothing when the module is not loaded, asked nothing, or its answer was taken already.
std::optional<LauncherScreenshot::Answer> take();

}  // namespace LauncherScreenshotAnswer
