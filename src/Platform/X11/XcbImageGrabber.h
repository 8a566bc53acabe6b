#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>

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
// grabInto(), which streams call again and again, uses MIT-SHM when the server offers it, with one shared segment
// kept and reused across calls. A one-off grab() reads over the socket into an image in huge pages: a segment made
// for one grab costs the server a page fault for every 4 KiB it writes, far more than sending the pixels. Plain
// GetImage also serves remote displays and screens of another depth (16, 30), converted to 8 bits per channel.
// One grabber belongs to one connection and one thread.
class XcbImageGrabber
{
public:
    explicit XcbImageGrabber(XcbConnection& connection);
    ~XcbImageGrabber();
    XcbImageGrabber(const XcbImageGrabber&) = delete;
    XcbImageGrabber& operator=(const XcbImageGrabber&) = delete;

    // `rect` in root-window pixels; it must lie inside the root window. A null image with `error` filled on
    // failure. The image is Format_RGB32 and owns its pixels.
    QImage grab(const QRect& rect, QString* error = nullptr);
    // Same, into `target` (Format_RGB32 of the rect's size, reused across calls by streams).
    bool grabInto(const QRect& rect, QImage& target, QString* error = nullptr);

    bool usesSharedMemory() const { return m_shmAvailable; }

private:
    bool isGrabbable(const QRect& rect, QString* error) const;
    bool ensureSegment(size_t bytes);
    void releaseSegment();
    bool readIntoSegment(const QRect& rect, QString* error);
    bool grabShared(const QRect& rect, QImage& target, QString* error);
    bool grabPlain(const QRect& rect, QImage& target, QString* error);

    XcbConnection& m_connection;
    bool m_shmAvailable = false;
    XcbPixelLayout m_layout;
    xcb_shm_seg_t m_segment = 0;
    int m_shmId = -1;
    uint8_t* m_shmAddress = nullptr;
    size_t m_shmSize = 0;
};
