#pragma once

#include <QImage>
#include <QSize>

#include <xcb/shm.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

class XcbConnection;

// The MIT-SHM segments a stream's grabber reads frames into and hands on as they are: an image over a segment is
// the frame, with no copy in between. A segment is read into again only once the last image over it is
// released, on whatever thread that happens; an image may outlive the grabber (its segment is unmapped when the
// image goes). A stream keeps one size, so segments are made once and used again: a new mapping costs far more
// than a grab. The connection's thread takes segments; images are released anywhere.
class XcbFrameSegments
{
public:
    struct Segment
    {
        xcb_shm_seg_t id = 0;
        uint8_t* address = nullptr;
        std::size_t index = 0;
    };

    explicit XcbFrameSegments(XcbConnection& connection);
    ~XcbFrameSegments();
    XcbFrameSegments(const XcbFrameSegments&) = delete;
    XcbFrameSegments& operator=(const XcbFrameSegments&) = delete;

    // Whether segments can be attached: false once the server refused one (it runs on another machine).
    bool isUsable() const { return m_usable; }
    // A free segment of at least `bytes`, made when fewer than `maximumHeld` exist. Nothing when all of them are
    // held, or when no segment could be made (isUsable() then says false).
    std::optional<Segment> take(std::size_t bytes, int maximumHeld);
    // The segment taken, filled with `size` pixels of 4 bytes tightly packed, as a Format_RGB32 image that gives
    // the segment back when its last copy is released.
    QImage imageOver(const Segment& segment, const QSize& size);
    // A segment taken whose read failed.
    void giveBack(const Segment& segment);

private:
    struct Shared;
    XcbConnection& m_connection;
    std::shared_ptr<Shared> m_shared;
    bool m_usable = true;
};
