#pragma once

#include "Platform/LauncherScreenshot.h"

#include <QCoroTask>
#include <QByteArray>
#include <QImage>

#include <chrono>

// Still images of the whole desktop from org.freedesktop.portal.Screenshot, asked for without a dialog where the
// desktop allows it (a person grants the permission once; the desktop remembers it). The first screenshot of a
// command the launcher's capture module asked for already takes that answer instead (LauncherScreenshot).
namespace ScreenshotPortal {

// How long a screenshot may take (as the launcher's capture module waits).
constexpr std::chrono::milliseconds answerBound = LauncherScreenshot::answerBound;

// One screenshot of every monitor as the portal composes them. Throws PlatformCaptureError: displayUnavailable
// without the portal, when no answer comes in time or the person cancels the desktop's dialog (the capture then
// fails with that reason); readFailed when the desktop refuses (a permission matter) or the image cannot be read.
QImage take(std::chrono::milliseconds bound = answerBound);
// The same as the image file the portal wrote, its bytes as they are (decoded(): its picture).
QByteArray takeFile(std::chrono::milliseconds bound = answerBound);
// The file, awaited: the caller's event loop goes on while the desktop answers.
QCoro::Task<QByteArray> takeFileLater(std::chrono::milliseconds bound = answerBound);
// The picture in a file the portal wrote; throws PlatformCaptureError (readFailed) when it holds none.
QImage decoded(const QByteArray& file);

}  // namespace ScreenshotPortal
