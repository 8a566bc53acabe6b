#pragma once

#include "Capture/Screen.h"
#include "Capture/StoredCaptureSelection.h"
#include "Utilities/Point.h"
#include "Utilities/Rect.h"
#include "Utilities/Size.h"

#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

// Recovers the rectangle the user dragged while the interactive screenshot tool ran, which reports nothing
// about where it was. It polls the pointer every 16 ms: the primary button going down sets the anchor, every
// poll with the button down moves the last position, so the rectangle spans the last press. Main thread (the
// main loop keeps running while the tool's process is awaited).
class Screens;
class SyntheticPointer;

class SystemAreaSelectionTracker
{
public:
    struct PointerSample
    {
        Point location;  // bottom-left global points
        bool primaryButtonDown = false;
    };
    using PointerSampler = std::function<std::optional<PointerSample>()>;

    // The X server's pointer by default.
    explicit SystemAreaSelectionTracker(PointerSampler sampler);
    // Samples the pointer through the platform (main thread), placed among `screens`; both must outlive the
    // tracker.
    static PointerSampler pointerSampler(SyntheticPointer& pointer, const Screens& screens);

    void start();
    // Stops polling; the rectangle from the anchor to the last pressed position when both exist and it is at
    // least 1 x 1.
    std::optional<Rect> stop();
    // One poll, as the timer runs it.
    void poll();

    // The stored area of a tool image whose size (in points) matches the tracked rectangle within
    // max(6, 5 % of the smaller side); its origin comes from the pointer, its size from the image.
    static std::optional<StoredCaptureSelection> recoveredAreaSelection(const Size& imagePixelSize,
                                                                        const std::optional<Rect>& trackedRect,
                                                                        const std::vector<Screen>& screens);

private:
    PointerSampler m_sampler;
    QTimer m_timer;
    std::optional<Point> m_anchor;
    std::optional<Point> m_lastPressed;
    bool m_wasDown = false;
};
