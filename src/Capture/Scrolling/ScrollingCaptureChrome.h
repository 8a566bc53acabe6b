#pragma once

#include "Capture/CaptureSelection.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

// What an interactive scrolling capture shows on screen while it runs: the region's outline, a control panel
// with Auto Scroll (when offered), Cancel, Done and a hint badge, and a live preview of the stitched image. It
// holds no capture state: it shows what the session gives it and reports button presses through `Actions`. It
// handles no keys, so the scrolled application keeps its keyboard. Main thread.
//
// Implementations keep every pixel off the captured region: the region is grabbed from the screen as it is shown.
class ScrollingCaptureChrome
{
public:
    struct Actions
    {
        std::function<void()> done;
        std::function<void()> cancel;
        std::function<void()> toggleAutoScroll;
    };

    virtual ~ScrollingCaptureChrome() = default;

    // Shows the outline, the panel and the preview of `initialImage` around the selection, without taking focus.
    virtual void show(const CaptureSelection& selection, bool autoScrollAvailable, const QImage& initialImage,
                      Actions actions) = 0;
    // Nothing hides the badge.
    virtual void setHint(const std::optional<QString>& hint) = 0;
    // "Pause" while active, "Auto Scroll" otherwise.
    virtual void setAutoScrollActive(bool active) = 0;
    // The stitched image so far, scaled to fit the preview.
    virtual void showPreview(const QImage& image) = 0;
    // Hides and releases every window; the actions are never called afterwards.
    virtual void close() = 0;
};
