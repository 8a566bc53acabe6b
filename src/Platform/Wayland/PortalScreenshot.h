#pragma once

#include "Platform/PortalScreenshotRequest.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>

#include <chrono>

// Still images of the whole desktop from the desktop's Screenshot portal for the program, asked for without a dialog
// where the desktop allows it (a person grants the permission once; the desktop remembers it): the Qt side of the
// request every capture path makes (PortalScreenshotRequest), its file read by the rules they share
// (PortalScreenshotFile). The first screenshot of a command the launcher's capture module asked for already takes
// that answer instead (PortalScreenshotHandOff).
//
// Failures are thrown as PlatformCaptureError: displayUnavailable without a session bus or the portal, when no
// answer comes in time or the person cancels the desktop's dialog (the capture then fails with that reason);
// readFailed when the desktop refuses (a permission matter), its portal fails, or the image cannot be read.
namespace PortalScreenshot {

// The image file the portal wrote, its bytes as they are, awaited: the call and the answer come as events of the
// calling thread, whose event loop goes on meanwhile (the desktop may be showing the person its question).
QCoro::Task<QByteArray> takeFileLater(std::chrono::milliseconds bound = PortalScreenshotRequest::answerBound);
// The same, waited for on the calling thread without running its event loop (PortalScreenshotCall): for a read
// that needs the picture where it is made, in the middle of code that cannot be suspended.
QByteArray takeFile(std::chrono::milliseconds bound = PortalScreenshotRequest::answerBound);

// The file an answer names, read; throws as above, `bound` naming the wait that found no answer.
QByteArray fileOf(const PortalScreenshotRequest::Answer& answer, std::chrono::milliseconds bound);
// The picture in a file the portal wrote (Format_RGB32); throws PlatformCaptureError (readFailed) when it holds none.
QImage decoded(const QByteArray& file);

}  // namespace PortalScreenshot
