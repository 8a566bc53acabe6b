#pragma once

#include "Capture/Scrolling/ScrollingMotionVerdict.h"

#include <QCoroTask>
#include <QtGlobal>

#include <chrono>

// The capture an auto-scroller scrolls: what it reads before and after each wheel step, and what it tells. Main
// thread.
class ScrollingAutoScrollTarget
{
public:
    virtual ~ScrollingAutoScrollTarget() = default;

    virtual bool isCursorInRegion() const = 0;
    // Rows appended to the stitched image so far.
    virtual qint64 appendedRows() const = 0;
    // 0 before the first frame.
    virtual quint64 currentFrameID() const = 0;
    // Frames so far that showed the content moved back up towards its top (never appended).
    virtual qint64 framesMovedBack() const { return 0; }
    // How the newest frame the stitcher took moved the view (`still` before any).
    virtual ScrollingMotionVerdict latestVerdict() const { return ScrollingMotionVerdict::still(); }
    // Finishes once the stitcher is done with the newest frame there is now (at once when it is), so that the next
    // wheel step waits for the last one to be joined. Without holding the thread.
    virtual QCoro::Task<> latestFrameTaken() { co_return; }
    // Finishes once a frame newer than `frameID` has come (at once when one has), or after `limit`. Without holding
    // the thread.
    virtual QCoro::Task<> frameAfter(quint64 frameID, std::chrono::milliseconds limit)
    {
        Q_UNUSED(frameID);
        Q_UNUSED(limit);
        co_return;
    }

    // The pointer is in the region and a wheel step goes out.
    virtual void autoScrollStepping() = 0;
    // The pointer is outside the region: nothing is posted until it comes back.
    virtual void autoScrollWaitingForCursor() = 0;
    // At most one of these two is told, once, and the loop ends right after it.
    virtual void autoScrollReachedEnd() = 0;
    virtual void autoScrollCannotScroll() = 0;
};
