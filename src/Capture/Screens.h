#pragma once

#include "Capture/Screen.h"
#include "Utilities/Point.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ScreenSource;
struct PlatformScreen;

// The connected screens, read from the process's screen source. Main thread only.
namespace Screens {

// The source in use: made on first use by the source factory (the platform backend's), else one without screens.
ScreenSource& source();
// Replaces the source (tests install a fake; nullptr goes back to the factory's on next use).
void setSource(std::shared_ptr<ScreenSource> source);
// Where the source comes from when none is installed; set once by the program's start-up.
void setSourceFactory(std::function<std::unique_ptr<ScreenSource>()> factory);

// All screens, the primary first.
std::vector<Screen> all();
// The screen of this process's focused window, else the primary; nothing with no screens.
std::optional<Screen> main();
// The pointer in bottom-left global points.
std::optional<Point> mouseLocation();

// The platform's monitors as screens; the first is the primary and the reference of the bottom-left space.
std::vector<Screen> fromPlatform(const std::vector<PlatformScreen>& platformScreens);

}  // namespace Screens
