#pragma once

#include "Capture/AgentTargetList.h"
#include "Capture/CaptureSelection.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <optional>

// How the command line captures screen images, without any window or picker of its own. Every operation
// runs on the main thread and throws CaptureError when it cannot deliver.
class HeadlessCaptureProviding
{
public:
    virtual ~HeadlessCaptureProviding() = default;

    // The whole display with this identifier; CaptureError::noDisplay when none has it.
    virtual QCoro::Task<QImage> captureDisplay(quint32 displayID) = 0;
    // The whole display under the mouse pointer.
    virtual QCoro::Task<QImage> captureDisplayUnderCursor() = 0;
    // The selection's frame on its screen, in whole pixels.
    virtual QCoro::Task<QImage> captureSelection(CaptureSelection selection) = 0;
    // The largest on-screen window whose application name contains `ownerName` and, when a non-empty title is
    // given, whose title contains it (both ignoring case).
    virtual QCoro::Task<QImage> captureWindow(QString ownerName, std::optional<QString> title) = 0;
    // The displays and windows that can be captured.
    virtual QCoro::Task<AgentTargetList> agentTargets() = 0;
};
