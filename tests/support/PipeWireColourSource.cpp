/*
 * Offers a video stream to PipeWire and paints its buffers from a timer on a loop thread. The
 * constructor connects and announces one fixed format; the stream's callbacks then answer with
 * buffer requirements (onParam) and arm or disarm the timer as streaming starts or stops
 * (onState), and a timer expiry sends at most one buffer (onTimeout). The caller's thread shares
 * State with that loop: the colour and the frame count are atomic, the node id has a mutex, and
 * the timer and stream are touched under the loop's lock.
 */
#include "support/PipeWireColourSource.h"

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Its address is handed to the callbacks as their data, so it must not move and must outlive the
// loop.
struct PipeWireColourSource::State {
    std::uint32_t format = SPA_VIDEO_FORMAT_BGRx;
    QSize size;
    int stride = 0;
    QRect crop;
    Pace pace = Pace::steady;
    // Atomic because setColour() writes it without the loop's lock while onTimeout() reads it.
    std::atomic<QRgb> colour {0};
    std::atomic<int> sent {0};
    bool repeatOpening = true;  // paced onRequest; on the loop's thread or with its lock held

    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_stream* stream = nullptr;
    spa_source* timer = nullptr;
    // PipeWire keeps pointers to the hook and the events table, so both live here and not on the
    // constructor's stack.
    spa_hook listener {};
    pw_stream_events events {};

    // Guards `node` alone, so that waitForNode() can sleep without holding the loop's lock and
    // stopping the callbacks it waits for.
    std::mutex mutex;
    std::condition_variable changed;
    std::uint32_t node = 0;

    // Paints a whole frame of 4-byte pixels; `stride` must be at least 4 * width, or a row's
    // pixels would run into the next.
    void fill(uchar* data, QRgb rgb) const
    {
        const auto put = [this](uchar* pixel, QRgb value) {
            const bool bgr = format == SPA_VIDEO_FORMAT_BGRx || format == SPA_VIDEO_FORMAT_BGRA;
            pixel[0] = uchar(bgr ? qBlue(value) : qRed(value));
            pixel[1] = uchar(qGreen(value));
            pixel[2] = uchar(bgr ? qRed(value) : qBlue(value));
            pixel[3] = 0;  // padding, or alpha left transparent: the screen is opaque all the same
        };
        for (int y = 0; y < size.height(); ++y) {
            uchar* row = data + std::size_t(y) * std::size_t(stride);
            // With a width of 10 and a stride of 64, bytes 40 to 63 of a row keep this value: it
            // is visible to a reader that takes rows as tightly packed.
            std::memset(row, 0x5a, std::size_t(stride));
            for (int x = 0; x < size.width(); ++x)
                put(row + 4 * x, crop.contains(x, y) ? rgb : qRgb(0, 255, 0));
        }
    }

    static void onTimeout(void* data, uint64_t)
    {
        auto* self = static_cast<State*>(data);
        pw_buffer* buffer = pw_stream_dequeue_buffer(self->stream);
        // With no free buffer this tick sends nothing and the count stays as it is.
        if (!buffer)
            return;
        spa_buffer* spa = buffer->buffer;
        spa_data& plane = spa->datas[0];
        // A buffer that is not mapped, or too small for stride * height bytes, is neither painted
        // nor counted.
        if (plane.data && plane.maxsize >= std::uint32_t(self->stride * self->size.height())) {
            self->fill(static_cast<uchar*>(plane.data), self->colour.load());
            plane.chunk->offset = 0;
            plane.chunk->stride = self->stride;
            plane.chunk->size = std::uint32_t(self->stride * self->size.height());
            // The crop region is there only if it was negotiated through the second parameter of
            // onParam().
            if (auto* region = static_cast<spa_meta_region*>(
                    spa_buffer_find_meta_data(spa, SPA_META_VideoCrop, sizeof(spa_meta_region)))) {
                region->region.position.x = self->crop.x();
                region->region.position.y = self->crop.y();
                region->region.size.width = std::uint32_t(self->crop.width());
                region->region.size.height = std::uint32_t(self->crop.height());
            }
            ++self->sent;
        }
        // Given back even when it was not painted, since a dequeued buffer that is not queued
        // would be missing from the stream's pool.
        pw_stream_queue_buffer(self->stream, buffer);
    }

    static void onState(void* data, pw_stream_state, pw_stream_state state, const char*)
    {
        auto* self = static_cast<State*>(data);
        {
            // The lock ends with this block, before the notification, so a woken waiter can take
            // it at once.
            std::lock_guard lock(self->mutex);
            self->node = pw_stream_get_node_id(self->stream);
            // 0 is what waitForNode() takes for "no node yet", so the invalid id must not be
            // stored as it stands.
            if (self->node == SPA_ID_INVALID)
                self->node = 0;
        }
        self->changed.notify_all();
        // In nanoseconds, about 30 frames a second; the repeats of the opening picture use it too.
        timespec interval {0, 33333333};
        // A first expiry of zero disarms the timer, whatever interval goes with it.
        timespec off {0, 0};
        if (self->pace == Pace::onRequest)
            self->sendSoon(state == PW_STREAM_STATE_STREAMING, self->repeatOpening ? &interval : nullptr);
        else
            pw_loop_update_timer(pw_thread_loop_get_loop(self->loop), self->timer,
                                 state == PW_STREAM_STATE_STREAMING ? &interval : &off, &interval, false);
    }

    // Arms the timer for one frame, or for frames `every` that long (or disarms it); on the loop's thread or with
    // its lock held.
    void sendSoon(bool send, timespec* every = nullptr)
    {
        // Zero would disarm the timer, so "at once" is 1000 ns; a zero interval, as in `once`,
        // makes it fire a single time.
        timespec soon {0, send ? 1000 : 0};
        timespec once {0, 0};
        pw_loop_update_timer(pw_thread_loop_get_loop(loop), timer, &soon, every ? every : &once, false);
    }

    static void onParam(void* data, uint32_t id, const spa_pod* param)
    {
        auto* self = static_cast<State*>(data);
        // A null format means that the format was cleared: there is nothing to size buffers for
        // then.
        if (id != SPA_PARAM_Format || !param)
            return;
        uint8_t bytes[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(bytes, sizeof(bytes));
        const spa_pod* params[2];
        // Four buffers by preference, between 2 and 8, each a single block, as onTimeout() fills
        // only the first plane. A stride of 512 and a height of 100 ask for 51200 bytes.
        params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(&builder,
            SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers,
            SPA_PARAM_BUFFERS_buffers, SPA_POD_CHOICE_RANGE_Int(4, 2, 8),
            SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
            SPA_PARAM_BUFFERS_size, SPA_POD_Int(self->stride * self->size.height()),
            SPA_PARAM_BUFFERS_stride, SPA_POD_Int(self->stride),
            SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
        // Reserves room for the crop region in each buffer's metadata.
        params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(&builder,
            SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
            SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoCrop),
            SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_region))));
        pw_stream_update_params(self->stream, params, 2);
    }
};

PipeWireColourSource::PipeWireColourSource(std::uint32_t spaFormat, QSize size, int stride, QRect crop, QColor colour,
                                           Pace pace)
    : m_state(std::make_unique<State>())
{
    State& s = *m_state;
    s.pace = pace;
    s.format = spaFormat;
    s.size = size;
    s.stride = stride;
    s.crop = crop;
    s.colour = colour.rgb();
    // Must come before the other PipeWire calls.
    pw_init(nullptr, nullptr);
    s.loop = pw_thread_loop_new("vx-test-source", nullptr);
    s.context = pw_context_new(pw_thread_loop_get_loop(s.loop), nullptr, 0);
    pw_thread_loop_start(s.loop);
    // The thread is running by now, so what is made on its loop is made under its lock.
    pw_thread_loop_lock(s.loop);
    // Made before the stream, because onState() updates this timer and connecting the stream can
    // already change its state.
    s.timer = pw_loop_add_timer(pw_thread_loop_get_loop(s.loop), &State::onTimeout, &s);
    const int fd = connectToDaemon();
    // Without a connection there is no stream either: the node id stays 0 and waitForNode() runs
    // to its timeout.
    s.core = fd >= 0 ? pw_context_connect_fd(s.context, fd, nullptr, 0) : nullptr;
    if (s.core) {
        s.stream = pw_stream_new(s.core, "vx-test-colours",
            pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_MEDIA_TYPE, "Video", nullptr));
        s.events.version = PW_VERSION_STREAM_EVENTS;
        s.events.state_changed = &State::onState;
        s.events.param_changed = &State::onParam;
        pw_stream_add_listener(s.stream, &s.listener, &s.events, &s);
        uint8_t bytes[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(bytes, sizeof(bytes));
        const spa_rectangle frame = SPA_RECTANGLE(std::uint32_t(size.width()), std::uint32_t(size.height()));
        const spa_fraction rate = SPA_FRACTION(30, 1);
        // Single values and no ranges: a reader accepts exactly this format, size and rate, or the
        // negotiation fails.
        const spa_pod* format = static_cast<const spa_pod*>(spa_pod_builder_add_object(&builder,
            SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat,
            SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
            SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
            SPA_FORMAT_VIDEO_format, SPA_POD_Id(spaFormat),
            SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&frame),
            SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&rate)));
        // As the driver, the stream sets the pace of the graph from its own timer; mapped buffers
        // give onTimeout() a plane it can write through a pointer.
        pw_stream_connect(s.stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                          pw_stream_flags(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS), &format, 1);
    }
    pw_thread_loop_unlock(s.loop);
}

PipeWireColourSource::~PipeWireColourSource()
{
    State& s = *m_state;
    pw_thread_loop_lock(s.loop);
    if (s.stream) {
        // Taken off first, so that the state changes of the teardown no longer reach onState().
        spa_hook_remove(&s.listener);
        pw_stream_destroy(s.stream);
    }
    if (s.core)
        pw_core_disconnect(s.core);
    pw_loop_destroy_source(pw_thread_loop_get_loop(s.loop), s.timer);
    pw_thread_loop_unlock(s.loop);
    // Called without the lock: stopping waits for the thread to end, and the thread needs the lock
    // to do so. The context goes after that, and the loop it runs on last.
    pw_thread_loop_stop(s.loop);
    pw_context_destroy(s.context);
    pw_thread_loop_destroy(s.loop);
}
#pragma GCC diagnostic pop

std::uint32_t PipeWireColourSource::waitForNode(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_state->mutex);
    // The predicate covers a node that came before this call as well as spurious wake-ups.
    m_state->changed.wait_for(lock, timeout, [this] { return m_state->node != 0; });
    return m_state->node;
}

void PipeWireColourSource::setColour(QColor colour)
{
    // Only stores the value: paced onRequest, once the opening repeats have ended, it takes a
    // sendFrame() to show it.
    m_state->colour = colour.rgb();
}

void PipeWireColourSource::sendFrame()
{
    pw_thread_loop_lock(m_state->loop);
    // Rearming replaces a shot still pending, so two calls before the timer fires give one frame.
    m_state->sendSoon(true);
    pw_thread_loop_unlock(m_state->loop);
}

void PipeWireColourSource::holdStill()
{
    pw_thread_loop_lock(m_state->loop);
    // Disarming ends the current repeats; the flag keeps a later return to streaming from starting
    // them again, so that it sends one frame.
    m_state->repeatOpening = false;
    m_state->sendSoon(false);
    pw_thread_loop_unlock(m_state->loop);
}

int PipeWireColourSource::framesSent() const
{
    return m_state->sent;
}

int PipeWireColourSource::connectToDaemon()
{
    const QByteArray path = qgetenv("VX_SESSION_DIR") + "/runtime/pipewire-0";
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // One byte stays free for the terminating zero, which the zeroed `address` supplies.
    if (path.size() >= qsizetype(sizeof(address.sun_path)))
        return -1;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor from here.
    return fd;
}
