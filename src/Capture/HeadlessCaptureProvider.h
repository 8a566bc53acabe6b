#pragma once

#include "Capture/AgentTargetList.h"
#include "Capture/CaptureSelection.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class ScreenCaptureService;

// How the command line captures screen images, without any window or picker of its own: every operation is
// served by the screen capture service, runs on the main thread and throws CaptureError when it cannot deliver.
class HeadlessCaptureProvider
{
public:
    explicit HeadlessCaptureProvider(std::shared_ptr<ScreenCaptureService> screenshotService);
    ~HeadlessCaptureProvider();

    // The whole display with this identifier; CaptureError::noDisplay when none has it.
    QCoro::Task<QImage> captureDisplay(quint32 displayID);
    // The whole display under the mouse pointer.
    QCoro::Task<QImage> captureDisplayUnderCursor();
    // The selection's frame on its screen, in whole pixels.
    QCoro::Task<QImage> captureSelection(CaptureSelection selection);
    // The largest on-screen window whose application name contains `ownerName` and, when a non-empty title is
    // given, whose title contains it (both ignoring case).
    QCoro::Task<QImage> captureWindow(QString ownerName, std::optional<QString> title);
    // The displays and windows that can be captured.
    QCoro::Task<AgentTargetList> agentTargets();

    ScreenCaptureService& screenshotService() const { return *m_screenshotService; }

private:
    std::shared_ptr<ScreenCaptureService> m_screenshotService;
};
