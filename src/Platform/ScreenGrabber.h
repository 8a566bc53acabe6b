#pragma once

#include <QImage>
#include <QRect>

// Reads the pixels on screen, as the display server shows them, in root-window pixels (device pixels with the
// origin at the top-left of the whole desktop). One grabber belongs to one thread at a time; every failure is
// thrown as a PlatformCaptureError.
class ScreenGrabber
{
public:
    virtual ~ScreenGrabber();

    // The whole area that can be grabbed.
    virtual QRect screenRect() = 0;
    // `rect` must lie inside screenRect(). The image is Format_RGB32 and owns its pixels.
    virtual QImage grab(const QRect& rect) = 0;
    // The same into `target`, which is reused across calls when it already has the rect's size and format.
    virtual void grabInto(const QRect& rect, QImage& target) = 0;
    // One window's own pixels, whatever covers it and including parts beyond the screen's edge; `size` is its
    // size in device pixels. A null image with `reason` filled when the server cannot give them this way.
    virtual QImage grabWindow(quint32 windowID, const QSize& size, QString* reason) = 0;
};
