#pragma once

// Whether this session lets us read the screen and send synthetic input, asked of its backend. Neither query
// ever prompts.
namespace PlatformPermissions {

// Screen capture works: the display can be reached and a one-pixel grab succeeds.
bool screenCaptureGranted();
// Synthetic input (the scroll-wheel events of auto-scrolling) works.
bool accessibilityTrusted();

}  // namespace PlatformPermissions
