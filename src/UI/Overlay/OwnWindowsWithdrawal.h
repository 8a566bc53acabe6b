#pragma once

#include "Capture/OwnWindowsExclusion.h"

#include <QRect>

class PlatformBackend;
class QThreadPool;

// The application's way of leaving its own windows (thumbnails, pins, editors) out of still captures and out
// of what the selection overlay freezes: neither an X11 root grab nor a desktop portal's picture can leave windows
// out, so every visible top-level window but the tray icon is hidden until the grab is done and shown again
// afterwards as it stood: none comes to the front for it, and the one that had the focus comes back last, where the
// window manager gives it the focus again. The
// application hands it to its capture service (ScreenCaptureService::setOwnWindowsExclusion).
//
// A withdrawal is over when the display server says so (a bounded wait on a thread of `waits`, one of the owner's
// WorkerPools, never on screen grabs); where `platform` gives no such notices, after a short pause.
namespace OwnWindowsWithdrawal {

// Before a still capture or the area overlay: once the server has taken the windows off the screen; the programs
// beneath get only a moment to draw again what the windows covered, so that a busy one does not hold it up.
QCoro::Task<OwnWindowsExclusion::Restore> withdraw(PlatformBackend& platform, QThreadPool& waits);
// Only the windows that cover part of `regionInRoot` (a scrolling capture's or a recording's region), or may (where
// the compositor tells no program where its windows are), and over until that region has been drawn again: a
// stream's first frame must hold none of our pixels.
QCoro::Task<OwnWindowsExclusion::Restore> withdrawOverlapping(PlatformBackend& platform, QThreadPool& waits,
                                                              QRect regionInRoot);

}  // namespace OwnWindowsWithdrawal
