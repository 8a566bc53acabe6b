#pragma once

#include <xcb/shm.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class XcbConnection;

// MIT-SHM segments attached to the X server, for reads of the screen through shared memory. A segment taken is
// given back after its pixels are copied out; free segments beyond `keptBytes` are detached and removed at once
// (with 0 nothing is kept between reads). Belongs to the connection's thread.
class XcbSegmentPool
{
public:
    struct Segment
    {
        xcb_shm_seg_t id = 0;
        uint8_t* address = nullptr;
        size_t size = 0;
    };

    XcbSegmentPool(XcbConnection& connection, size_t keptBytes);
    ~XcbSegmentPool();
    XcbSegmentPool(const XcbSegmentPool&) = delete;
    XcbSegmentPool& operator=(const XcbSegmentPool&) = delete;

    // A segment of at least `bytes` attached to the server: the smallest free one that fits, else a new one.
    // Nothing when the server cannot attach shared memory (e.g. it runs on another machine).
    std::optional<Segment> take(size_t bytes);
    void give(const Segment& segment);
    void setKeptBytes(size_t bytes);

private:
    void trimTo(size_t bytes);
    void release(const Segment& segment);

    XcbConnection& m_connection;
    size_t m_keptBytes;
    std::vector<Segment> m_free;
};
