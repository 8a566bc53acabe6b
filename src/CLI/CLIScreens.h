#pragma once

class PlatformBackend;
class Screens;

// What the capture commands need to know of the screens before they look for one by index or identifier.
namespace CLIScreens {

// Throws "capture failed: <why>" when no screen can be seen at all (no X display, a screenshot portal that gave
// no picture), so that the error names the real cause rather than an index out of an empty range.
void requireScreens(PlatformBackend& platform, const Screens& screens);

}  // namespace CLIScreens
