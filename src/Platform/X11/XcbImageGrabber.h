#pragma once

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

// Reads pixels of the root window (everything on the screen, as composited by the X server) into images.
// MIT-SHM is used when the server offers it, through a pool of shared segments kept attached across grabs, since
// a new segment costs far more than the grab itself. grab() hands a screen-sized segment over as the image's
// memory instead of copying it; the segment serves another grab once the image is gone. A grabber that does not
// keep memory for reuse (the command line, which grabs once) makes no segments: a grab that finds none free reads
// over the socket into an image in huge pages, since the server would write a new segment's pages one fault at a
// time. Plain GetImage also serves remote displays and screens of another depth (16, 30), converted to 8 bits
// per channel. One grabber belongs to one connection and one thread; its images may go on any thread.
class XcbImageGrabber
{
public:
    // Shared memory kept for reuse: room for the screens of a three-monitor 4K desktop.
    static constexpr size_t keptSegmentBytes = size_t(160) * 1024 * 1024;
    // Smaller grabs are copied out of their segment instead of holding it.
    static constexpr size_t minimumLentBytes = size_t(1) * 1024 * 1024;

    explicit XcbImageGrabber(XcbConnection& connection);
    ~XcbImageGrabber();
    XcbImageGrabber(const XcbImageGrabber&) = delete;
    XcbImageGrabber& operator=(const XcbImageGrabber&) = delete;

    // `rect` in root-window pixels; it must lie inside the root window. A null image with `error` filled on
    // failure. The image is Format_RGB32 and owns its pixels (or a share of a pooled segment; never written by
    // a later grab while it lives).
    QImage grab(const QRect& rect, QString* error = nullptr);
    // Same, into `target` (Format_RGB32 of the rect's size, reused across calls by streams).
    bool grabInto(const QRect& rect, QImage& target, QString* error = nullptr);

    bool usesSharedMemory() const { return m_shmAvailable; }
    // Whether grabs make shared segments and keep them for the next grab (off by default).
    void setKeepsMemoryForReuse(bool keeps) { m_keepsMemory = keeps; }

private:
    bool isGrabbable(const QRect& rect, QString* error) const;
    std::optional<XcbSegmentPool::Segment> readIntoSegment(const QRect& rect, QString* error);
    QImage lendSegmentAsImage(const XcbSegmentPool::Segment& segment, const QRect& rect);
    bool grabShared(const QRect& rect, QImage& target, QString* error);
    bool grabPlain(const QRect& rect, QImage& target, QString* error);

    XcbConnection& m_connection;
    bool m_shmAvailable = false;
    bool m_keepsMemory = false;
    XcbPixelLayout m_layout;
    XcbSegmentPool m_segments;
};
