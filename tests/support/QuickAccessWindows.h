#pragma once

#include "support/AppProcess.h"

#include <functional>

// The real application's Quick Access thumbnails, as another X client finds and uses them.
namespace QuickAccessWindows {

// Thumbnails sit in the bottom right corner of a 1920 x 1080 screen and are small.
bool isThumbnail(const X11Window& window);
// Tray > Capture Full Screen, then the Pin button of the thumbnail that appears; fails the test when no pin opens.
void pinFullScreenCapture(AppProcess& app);
// The frame of the thumbnail that `capture` (true when it could ask for one) brings, once it shows (an invalid one,
// and a test failure, when none shows within `timeoutMs`).
QRect thumbnailShownBy(AppProcess& app, const std::function<bool()>& capture, int timeoutMs);
// `area` of the screen captured through a vellumix://capture-area link, as a desktop's shortcut passes it; the new
// thumbnail's frame once it shows (an invalid one, and a test failure, when none does).
QRect captureAreaToThumbnail(AppProcess& app, const QRect& area);
// Moves the pointer over the thumbnail so its buttons fade in, then clicks its OCR button (at its bottom right).
void pressOcrButton(const QRect& thumbnail);

}  // namespace QuickAccessWindows
