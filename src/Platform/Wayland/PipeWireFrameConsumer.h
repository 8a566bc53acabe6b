#pragma once

#include "Platform/Wayland/PipeWireFrameLayout.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct pw_thread_loop;

// Receives one PipeWire video stream (a screen-sharing node, reached through the remote the portal opened) on a
// PipeWire thread loop of its own and keeps its latest frame. Buffers are shared memory, mapped by PipeWire;
// 32-bit BGRx/BGRA/RGBx/RGBA frames are taken, with their stride and crop. The loop's thread is named
// "vx-pipewire", and stopped and joined when the consumer goes. Any thread may read the latest frame.
class PipeWireFrameConsumer
{
public:
    // Takes ownership of `remoteFd`. Throws PlatformCaptureError when PipeWire cannot be reached.
    PipeWireFrameConsumer(int remoteFd, std::uint32_t nodeId);
    ~PipeWireFrameConsumer();
    PipeWireFrameConsumer(const PipeWireFrameConsumer&) = delete;
    PipeWireFrameConsumer& operator=(const PipeWireFrameConsumer&) = delete;

    // Waits up to `timeout` until a frame has arrived (true at once when one has). False after a timeout, or when
    // the stream failed (then error() says why).
    bool waitForFirstFrame(std::chrono::milliseconds timeout);
    // The latest frame's size (its crop), empty before the first.
    QSize frameSize() const;
    // Copies `rect` of the latest frame (in its pixels) into `target` as Format_RGB32; false when no frame has
    // arrived or the rect does not lie inside it.
    bool copyLatest(const QRect& rect, QImage& target) const;
    // How many frames have arrived.
    std::uint64_t frameCount() const;
    // Why the stream failed; empty while it has not.
    QString error() const;
    // Called on the PipeWire thread after each frame is kept and when the stream fails, outside the consumer's
    // lock (it may read the consumer). Replaces the one set before.
    void setArrivalHandler(std::function<void()> arrived);

    // Called on the PipeWire thread; public only for its C callbacks.
    struct Callbacks;

private:
    friend struct Callbacks;
    // Stops the loop's thread (joining it) and frees every PipeWire object; safe to call twice.
    void tearDown();
    void fail(const QString& reason);
    void keepFrame(const uchar* data, std::size_t bytes, const PipeWireFrameLayout& layout);
    void reportArrival();

    pw_thread_loop* m_loop = nullptr;
    struct Objects;
    std::unique_ptr<Objects> m_objects;

    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    // The latest frame, packed as the layout says (stride kept), and its layout.
    std::vector<uchar> m_pixels;
    PipeWireFrameLayout m_layout;
    std::uint64_t m_frames = 0;
    QString m_error;
    std::shared_ptr<const std::function<void()>> m_arrivalHandler;
    // The negotiated format, set on the PipeWire thread.
    PipeWireFrameLayout m_format;
    bool m_formatKnown = false;
};
