#pragma once

// What stands in for the other platform's privacy grants, asked of this session's backend. Neither query ever
// prompts.
namespace PlatformPermissions {

// Screen capture works: the display can be reached and a one-pixel grab succeeds.
bool screenCaptureGranted();
// Synthetic input (the scroll-wheel events of auto-scrolling) works.
bool accessibilityTrusted();

}  // namespace PlatformPermissions
