#pragma once

#include "Capture/OwnWindowsExclusion.h"

#include <QImage>
#include <QRect>

#include <functional>

// The application's way of leaving its own windows (thumbnails, pins, editors) out of still captures and out
// of what the selection overlay freezes: X11 cannot filter windows out of a root grab, so every visible
// top-level window but the tray icon is hidden until the grab is done and shown again afterwards. The
// application hands it to its capture service (ScreenCaptureService::setOwnWindowsExclusion).
namespace OwnWindowsWithdrawal {

QCoro::Task<OwnWindowsExclusion::Restore> withdraw();
// Only the windows that cover part of `regionInRoot` (a scrolling capture's stream of that region). When
// `sampleRegion` grabs the region, it also waits (up to a second) until the windows under ours have painted over
// every part ours covered, so that the stream's first frame holds none of our pixels.
QCoro::Task<OwnWindowsExclusion::Restore> withdrawOverlapping(QRect regionInRoot,
                                                              std::function<QImage()> sampleRegion = {});

}  // namespace OwnWindowsWithdrawal
