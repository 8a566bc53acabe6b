#pragma once

#include <QCoroTask>
#include <QImage>

#include <chrono>

// Still images of the whole desktop from org.freedesktop.portal.Screenshot, asked for without a dialog where the
// desktop allows it (a person grants the permission once; the desktop remembers it).
namespace ScreenshotPortal {

// How long a screenshot may take: long enough for a person to answer the desktop's consent dialog the first
// time, bounded so that a portal that never answers does not hold the caller for ever.
constexpr std::chrono::milliseconds answerBound{30000};

// One screenshot of every monitor as the portal composes them. Throws PlatformCaptureError: displayUnavailable
// without the portal, when no answer comes in time or the person cancels the desktop's dialog (the capture then
// fails with that reason); readFailed when the desktop refuses (a permission matter) or the image cannot be read.
QImage take(std::chrono::milliseconds bound = answerBound);
// The same, awaited: the caller's event loop goes on while the desktop answers.
QCoro::Task<QImage> takeLater(std::chrono::milliseconds bound = answerBound);

}  // namespace ScreenshotPortal
