#pragma once

class PlatformBackend;

// Whether this session lets us read the screen and send synthetic input, asked of the backend the caller already
// has (a new one would open its own connections and portal sessions for one answer). Neither query ever prompts.
namespace PlatformPermissions {

// Screen capture works: the display can be reached and a one-pixel grab succeeds.
bool screenCaptureGranted(PlatformBackend& platform);
// Synthetic input (the scroll-wheel events of auto-scrolling) works.
bool accessibilityTrusted(PlatformBackend& platform);

}  // namespace PlatformPermissions
