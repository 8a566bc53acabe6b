#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QRect>

#include <functional>
#include <optional>

// Reads the pixels on screen, as the display server shows them, in root-window pixels (device pixels with the
// origin at the top-left of the whole desktop). One grabber belongs to one thread at a time; every failure is
// thrown as a PlatformCaptureError. A caller on the main thread awaits readyToGrab() before it reads, so that no
// wait on the desktop holds the event loop.
class ScreenGrabber
{
public:
    virtual ~ScreenGrabber();

    // Finishes, without holding the calling thread, once screenRect() and the grabs can answer without waiting on
    // the desktop; they then answer from what was fetched until the thread's event loop next runs. A desktop that
    // answers through a portal (and may first ask the person) is asked now, while the event loop goes on; a display
    // server that answers each grab directly (X11) needs nothing: the task is ready when it is returned. Never
    // throws: a failure shows in the reads that follow, and the task then answers false.
    virtual QCoro::Task<bool> readyToGrab();

    // The whole area that can be grabbed.
    virtual QRect screenRect() = 0;
    // `rect` must lie inside screenRect(). The image is Format_RGB32 and owns its pixels.
    virtual QImage grab(const QRect& rect) = 0;
    // The same into `target`, which is reused across calls when it already has the rect's size and format.
    virtual void grabInto(const QRect& rect, QImage& target) = 0;
    // A stream's frame: `rect` read into memory the grabber keeps for frames, that memory handed on as the image
    // with no copy. Its 32-bit pixels are B, G, R and a fourth byte as the display server left it, not set to
    // 0xff: whoever shows or keeps a frame as ARGB sets it. At most `maximumHeld` such images are alive at once;
    // the memory under one is read into again only once its last copy is released, on any thread, also after the
    // grabber is gone. A null image when all are held; nothing when this grabber keeps no memory for frames (the
    // caller grabs into its own with grabInto()).
    virtual std::optional<QImage> grabStreamFrame(const QRect& rect, int maximumHeld);
    // One window's own pixels, whatever covers it and including parts beyond the screen's edge; `size` is its
    // size in device pixels. A null image with `reason` filled when the server cannot give them this way.
    virtual QImage grabWindow(quint32 windowID, const QSize& size, QString* reason) = 0;

    // Whether the display server hands over each new picture as the compositor makes it (a screen-sharing
    // stream) rather than answering a read at any moment. Such a grabber keeps `arrived` and calls it, on a thread
    // of its own, after each new picture and when the stream fails, so that a stream wakes for it instead of
    // reading on a clock; `arrived` must only note the fact and wake its thread. False, and never called, by
    // default. Call it once, before the first read.
    virtual bool reportsNewPictures(std::function<void()> arrived);
    // The picture of `rect` as a PNG file the desktop wrote itself, its bytes unchanged, where it hands its pictures
    // over as files and that one shows exactly `rect`, written as we would write it (8-bit RGB): a caller that
    // wants just that file need not decode and encode it again. Read after readyToGrab(), before the event loop
    // runs again. Nothing by default.
    virtual std::optional<QByteArray> encodedPicture(const QRect& rect);
};
