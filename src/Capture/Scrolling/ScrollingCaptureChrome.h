#pragma once

#include "Capture/CaptureSelection.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class ScrollingCaptureSession;

// What an interactive scrolling capture shows on screen while it runs: the region's outline, a control panel
// with Auto Scroll (when offered), Cancel, Done and a hint badge, and a live preview of the stitched image. It
// holds no capture state: it shows what the session gives it and reports button presses to its session. It
// handles no keys, so the scrolled application keeps its keyboard. Main thread.
//
// Implementations keep every pixel off the captured region: the region is grabbed from the screen as it is shown.
class ScrollingCaptureChrome
{
public:
    virtual ~ScrollingCaptureChrome() = default;

    // Shows the outline, the panel and the preview of `initialImage` around the selection, without taking focus.
    // Presses go to `session` while it lives.
    virtual void show(const CaptureSelection& selection, bool autoScrollAvailable, const QImage& initialImage,
                      std::weak_ptr<ScrollingCaptureSession> session) = 0;
    // Nothing hides the badge.
    virtual void setHint(const std::optional<QString>& hint) = 0;
    // "Pause" while active, "Auto Scroll" otherwise.
    virtual void setAutoScrollActive(bool active) = 0;
    // Whether the pointer is over the panel: the one place a desktop that keeps the pointer's position to itself
    // still tells.
    virtual bool holdsPointer() const { return false; }
    // The pointer went to the desktop's own question (about sending input): whatever the panel last heard of it
    // is over, until it comes over the panel again.
    virtual void forgetPointer() {}
    // The stitched image so far, scaled to fit the preview.
    virtual void showPreview(const QImage& image) = 0;
    // Hides and releases every window; the listener is never told anything afterwards.
    virtual void close() = 0;
};
