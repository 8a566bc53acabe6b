/*
 * Follows a drag by polling the pointer while another process makes the selection, then rebuilds
 * the area from it. Polls between start() and stop() keep the point of the latest press and the
 * last point seen with the button down. The rectangle from stop() is then checked against the size
 * of the resulting image before it becomes a stored selection.
 */
#include "Capture/SystemTool/SystemAreaSelectionTracker.h"

#include "Capture/ScreenLocator.h"
#include "Capture/Screens.h"
#include "Platform/SyntheticPointer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

// The pointer's buttons are read from the display because the tool holds the pointer grab while it runs: this
// process receives no pointer events then.
SystemAreaSelectionTracker::PointerSampler SystemAreaSelectionTracker::pointerSampler(SyntheticPointer& pointer, const Screens& screens)
{
    // The sampler holds references, so the pointer and the screens must outlive it.
    return [&pointer, &screens]() -> std::optional<PointerSample> {
        const std::optional<bool> down = pointer.primaryButtonDown();
        if (!down)
            return std::nullopt;
        const std::optional<Point> location = screens.mouseLocation();
        if (!location)
            return std::nullopt;
        return PointerSample{*location, *down};
    };
}

SystemAreaSelectionTracker::SystemAreaSelectionTracker(PointerSampler sampler)
    : m_sampler(std::move(sampler))
{
    m_timer.setInterval(16);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
}

void SystemAreaSelectionTracker::start()
{
    m_anchor.reset();
    m_lastPressed.reset();
    m_wasDown = false;
    // Polling at once catches a button that is already down, without waiting for the first
    // timeout.
    poll();
    m_timer.start();
}

void SystemAreaSelectionTracker::poll()
{
    const std::optional<PointerSample> sample = m_sampler();
    // A failed sample leaves the state alone, so a gap in the middle of a drag does not set a new
    // anchor.
    if (!sample)
        return;
    if (sample->primaryButtonDown) {
        // Each new press moves the anchor, so the last drag is the one reported.
        if (!m_wasDown)
            m_anchor = sample->location;
        m_lastPressed = sample->location;
    }
    m_wasDown = sample->primaryButtonDown;
}

std::optional<Rect> SystemAreaSelectionTracker::stop()
{
    m_timer.stop();
    if (!m_anchor || !m_lastPressed)
        return std::nullopt;
    // The drag may run in any direction: from (300, 200) to (100, 250) gives origin (100, 200) and
    // size 200 x 50.
    const Rect rect(std::min(m_anchor->x, m_lastPressed->x), std::min(m_anchor->y, m_lastPressed->y),
                    std::abs(m_anchor->x - m_lastPressed->x), std::abs(m_anchor->y - m_lastPressed->y));
    if (rect.width() < 1 || rect.height() < 1)
        return std::nullopt;
    return rect;
}

std::optional<StoredCaptureSelection> SystemAreaSelectionTracker::recoveredAreaSelection(
    const Size& imagePixelSize, const std::optional<Rect>& trackedRect, const std::vector<Screen>& screens)
{
    if (!trackedRect || trackedRect->width() < 1 || trackedRect->height() < 1)
        return std::nullopt;
    const std::optional<Screen> screen = ScreenLocator::screenContaining(trackedRect->center(), screens);
    if (!screen || !screen->displayID)
        return std::nullopt;
    const double scale = screen->backingScaleFactor > 1 ? screen->backingScaleFactor : 1;
    const double width = imagePixelSize.width / scale;
    const double height = imagePixelSize.height / scale;
    // An 800 x 600 pixel image at scale 2 is 400 x 300 points, so each side may differ from the
    // tracked one by 15; small areas get 6.
    const double tolerance = std::max(6.0, 0.05 * std::min(width, height));
    if (std::abs(width - trackedRect->width()) > tolerance || std::abs(height - trackedRect->height()) > tolerance)
        return std::nullopt;
    // The position comes from the tracked drag, relative to the screen's origin, but the size
    // comes from the image.
    return StoredCaptureSelection(StoredCaptureSelection::Area{trackedRect->minX() - screen->frame.minX(),
                                                               trackedRect->minY() - screen->frame.minY(), width,
                                                               height, *screen->displayID});
}
