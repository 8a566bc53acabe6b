#pragma once

// What stands in for the other platform's privacy grants on an X11 desktop. Neither query ever prompts.
namespace PlatformPermissions {

// Screen capture works: the X display can be reached and a 1x1 GetImage of the root window succeeds.
bool screenCaptureGranted();
// Synthetic input (the scroll-wheel events of auto-scrolling) works: the X server offers XTEST.
bool accessibilityTrusted();

}  // namespace PlatformPermissions
