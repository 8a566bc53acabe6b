#pragma once

class PlatformBackend;
class QWidget;

// Bringing one of our windows to the person: shown, out of the minimized state it may have been left in (a plain
// show() keeps a minimized window hidden), raised and given the focus.
namespace WindowInFront {

void bring(QWidget* window, PlatformBackend& platform);

}  // namespace WindowInFront
