#pragma once

#include <QImage>

#include <xcb/shm.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class XcbConnection;

// MIT-SHM segments attached to the X server and kept for the next grab. A segment is costly the first time:
// creating and attaching it is cheap, but every page of it faults in once in the server as it writes the pixels
// and once here as they are read (a 1920x1080 screen is 2,000 pages; on virtual machines that is tens of ms per
// screen, far more than the copy itself). A kept segment has all its pages mapped on both sides.
//
// A segment is either free (in the pool) or in use: taken for one read, or lent out as an image's memory. A lent
// segment comes back to the pool when the last copy of its image goes, on whatever thread that is; it is never
// written again before then. Free segments beyond `keptBytes` are detached and removed.
// take() and give() belong to the connection's thread; images may outlive the pool (their memory is then
// unmapped when the last copy goes).
class XcbSegmentPool
{
public:
    struct Segment
    {
        xcb_shm_seg_t id = 0;
        uint8_t* address = nullptr;
        size_t size = 0;
        bool fresh = false;  // new: none of its pages is mapped here yet
    };

    XcbSegmentPool(XcbConnection& connection, size_t keptBytes);
    ~XcbSegmentPool();
    XcbSegmentPool(const XcbSegmentPool&) = delete;
    XcbSegmentPool& operator=(const XcbSegmentPool&) = delete;

    // A segment of at least `bytes` attached to the server: the smallest free one that fits, else a new one.
    // Nothing when the server cannot attach shared memory (e.g. it runs on another machine).
    std::optional<Segment> take(size_t bytes);
    // Whether a free segment of at least `bytes` is kept: take() would not have to make one.
    bool holdsFree(size_t bytes);
    // Back into the pool after a read whose pixels were copied out.
    void give(const Segment& segment);
    // An image over the segment's first `height` rows of `bytesPerLine`; the segment returns to the pool when the
    // last copy of the image goes.
    QImage lend(const Segment& segment, int width, int height, int bytesPerLine, QImage::Format format);

    struct Returns;

private:
    void collectReturns();
    // After collecting what images gave back: the smallest free segment of at least `bytes`, else m_free.end().
    std::vector<Segment>::iterator smallestFreeFitting(size_t bytes);
    void trimTo(size_t bytes);
    void release(const Segment& segment);

    XcbConnection& m_connection;
    size_t m_keptBytes;
    std::vector<Segment> m_free;
    std::shared_ptr<Returns> m_returns;
};
