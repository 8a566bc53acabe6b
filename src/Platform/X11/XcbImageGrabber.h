#pragma once

#include "Platform/X11/XcbFrameSegments.h"
#include "Platform/X11/XcbSegmentPool.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

class XcbConnection;

// How the root window's pixels are laid out in a Z-pixmap image from the server.
struct XcbPixelLayout
{
    int depth = 0;
    int bitsPerPixel = 0;
    int scanlinePad = 32;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    bool serverLittleEndian = true;

    static XcbPixelLayout ofRoot(XcbConnection& connection);
    // 32-bit words 0x00RRGGBB in our byte order: copied as they are.
    bool isBgrx() const;
    // 16 or 32 bits per pixel with true-colour masks (depth 16, 30, ...): converted to 8 bits per channel.
    bool isConvertible() const;
    int bytesPerLine(int width) const;
    // Rows of server pixels to opaque Format_RGB32.
    void convertRows(const uint8_t* source, int sourceStride, QImage& target) const;
};

// Reads pixels of the root window (everything on the screen, as composited by the X server) into images, only
// the rectangle asked for. Still grabs read over the socket (GetImage in bands of rows), which needs no memory
// beyond the image; a grabber that keeps memory for reuse (a stream's, grabbing the same rectangle again and
// again) reads through one MIT-SHM segment kept attached while it lives. Plain GetImage also serves remote
// displays and screens of another depth (16, 30), converted to 8 bits per channel. One grabber belongs to one
// connection and one thread; its images may go on any thread.
class XcbImageGrabber
{
public:
    // Shared memory a stream's grabber keeps: one frame of a 4K monitor.
    static constexpr size_t keptSegmentBytes = size_t(3840) * 2160 * 4;

    explicit XcbImageGrabber(XcbConnection& connection);
    ~XcbImageGrabber();
    XcbImageGrabber(const XcbImageGrabber&) = delete;
    XcbImageGrabber& operator=(const XcbImageGrabber&) = delete;

    // `rect` in root-window pixels; it must lie inside the root window. A null image with `error` filled on
    // failure. The image is Format_RGB32 and owns its pixels.
    QImage grab(const QRect& rect, QString* error = nullptr);
    // Same, into `target` (Format_RGB32 of the rect's size, reused across calls by streams).
    bool grabInto(const QRect& rect, QImage& target, QString* error = nullptr);

    // A stream's frame read straight into one of the grabber's own shared segments, which the image is: no copy,
    // and the pad byte as the server left it (see ScreenGrabber::grabStreamFrame). A null image when
    // `maximumHeld` images are alive. Nothing when the screen's pixels are not BGRX or shared memory is out of
    // reach, and on failure, with `error` filled then.
    std::optional<QImage> grabStreamFrame(const QRect& rect, int maximumHeld, QString* error);

    // Whether grabs read through a shared segment kept for the next grab (off by default).
    void setKeepsMemoryForReuse(bool keeps);

private:
    bool isGrabbable(const QRect& rect, QString* error) const;
    bool grabShared(const QRect& rect, QImage& target, QString* error);
    // Reads `rect` of the root window into the shared-memory segment `segment`; the reply, or nothing and `error`.
    xcb_shm_get_image_reply_t* readIntoSegment(const QRect& rect, xcb_shm_seg_t segment, xcb_generic_error_t** error);
    bool grabPlain(const QRect& rect, QImage& target, QString* error);

    XcbConnection& m_connection;
    bool m_shmAvailable = false;
    bool m_keepsMemory = false;
    XcbPixelLayout m_layout;
    XcbSegmentPool m_segments;
    XcbFrameSegments m_frameSegments;
};
