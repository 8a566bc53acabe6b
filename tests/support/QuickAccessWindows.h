#pragma once

#include "support/AppProcess.h"

// The real application's Quick Access thumbnails, as another X client finds and uses them.
namespace QuickAccessWindows {

// Thumbnails sit in the bottom right corner of a 1920 x 1080 screen and are small.
bool isThumbnail(const X11Window& window);
// Tray > Capture Full Screen, then the Pin button of the thumbnail that appears; fails the test when no pin opens.
void pinFullScreenCapture(AppProcess& app);

}  // namespace QuickAccessWindows
