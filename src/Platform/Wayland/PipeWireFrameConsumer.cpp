#include "Platform/Wayland/PipeWireFrameConsumer.h"

#include "Platform/LogCategories.h"
#include "Platform/PlatformCaptureError.h"

#include <cstring>
#include <mutex>

// The SPA headers build their parameter objects with C compound literals.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <spa/utils/result.h>

#include <unistd.h>

struct PipeWireFrameConsumer::Objects {
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_stream* stream = nullptr;
    spa_hook coreListener {};
    spa_hook streamListener {};
    pw_core_events coreEvents {};
    pw_stream_events streamEvents {};
};

struct PipeWireFrameConsumer::Callbacks {
    static void coreError(void* data, uint32_t id, int, int res, const char* message)
    {
        if (id == PW_ID_CORE)
            static_cast<PipeWireFrameConsumer*>(data)->fail(
                QStringLiteral("PipeWire failed: %1 (%2)").arg(QString::fromUtf8(message), QString::fromUtf8(spa_strerror(res))));
    }

    static void stateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error)
    {
        auto* self = static_cast<PipeWireFrameConsumer*>(data);
        if (state == PW_STREAM_STATE_ERROR)
            self->fail(QStringLiteral("the screen stream failed: %1").arg(QString::fromUtf8(error ? error : "")));
        else if (state == PW_STREAM_STATE_UNCONNECTED)
            self->fail(QStringLiteral("the screen stream was closed by the desktop"));
    }

    static void paramChanged(void* data, uint32_t id, const spa_pod* param)
    {
        auto* self = static_cast<PipeWireFrameConsumer*>(data);
        if (id != SPA_PARAM_Format || !param)
            return;
        spa_video_info_raw info {};
        if (spa_format_video_raw_parse(param, &info) < 0)
            return;
        const std::optional<PipeWireFrameLayout::Order> order = PipeWireFrameLayout::orderOfSpaFormat(info.format);
        if (!order) {
            self->fail(QStringLiteral("the screen stream offered an unknown pixel format (%1)").arg(info.format));
            return;
        }
        self->m_format.order = *order;
        self->m_format.size = QSize(int(info.size.width), int(info.size.height));
        self->m_formatKnown = true;

        // Shared memory only: a buffer we map and read on the CPU.
        uint8_t buffer[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
        const spa_pod* params[3];
        params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(&builder,
            SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers,
            SPA_PARAM_BUFFERS_buffers, SPA_POD_CHOICE_RANGE_Int(4, 2, 16),
            SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
            SPA_PARAM_BUFFERS_align, SPA_POD_Int(16),
            SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
        params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(&builder,
            SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
            SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
            SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
        params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(&builder,
            SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
            SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoCrop),
            SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_region))));
        pw_stream_update_params(self->m_objects->stream, params, 3);
    }

    static void process(void* data)
    {
        auto* self = static_cast<PipeWireFrameConsumer*>(data);
        pw_stream* stream = self->m_objects->stream;
        // Only the newest buffer matters: older ones queued meanwhile go straight back.
        pw_buffer* newest = nullptr;
        while (pw_buffer* next = pw_stream_dequeue_buffer(stream)) {
            if (newest)
                pw_stream_queue_buffer(stream, newest);
            newest = next;
        }
        if (!newest)
            return;
        spa_buffer* buffer = newest->buffer;
        const auto* header = static_cast<const spa_meta_header*>(
            spa_buffer_find_meta_data(buffer, SPA_META_Header, sizeof(spa_meta_header)));
        const bool corrupted = header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED);
        if (self->m_formatKnown && !corrupted && buffer->n_datas > 0 && buffer->datas[0].data && buffer->datas[0].chunk) {
            const spa_data& plane = buffer->datas[0];
            const spa_chunk& chunk = *plane.chunk;
            if (plane.maxsize > 0 && chunk.size > 0 && !(chunk.flags & SPA_CHUNK_FLAG_CORRUPTED)) {
                PipeWireFrameLayout layout = self->m_format;
                layout.stride = chunk.stride > 0 ? chunk.stride : 4 * layout.size.width();
                const auto* crop = static_cast<const spa_meta_region*>(
                    spa_buffer_find_meta_data(buffer, SPA_META_VideoCrop, sizeof(spa_meta_region)));
                if (crop && spa_meta_region_is_valid(crop))
                    layout.crop = QRect(crop->region.position.x, crop->region.position.y,
                                        int(crop->region.size.width), int(crop->region.size.height));
                const auto* bytes = static_cast<const uchar*>(plane.data) + (chunk.offset % plane.maxsize);
                self->keepFrame(bytes, plane.maxsize - (chunk.offset % plane.maxsize), layout);
            }
        }
        pw_stream_queue_buffer(stream, newest);
    }
};

#pragma GCC diagnostic pop

namespace {
std::once_flag pipeWireInitialised;
}

PipeWireFrameConsumer::PipeWireFrameConsumer(int remoteFd, std::uint32_t nodeId)
    : m_objects(std::make_unique<Objects>())
{
    std::call_once(pipeWireInitialised, [] { pw_init(nullptr, nullptr); });
    m_loop = pw_thread_loop_new("vx-pipewire", nullptr);
    if (!m_loop) {
        ::close(remoteFd);
        throw PlatformCaptureError(PlatformCaptureError::Kind::displayUnavailable,
                                   QStringLiteral("PipeWire could not be set up"));
    }
    m_objects->context = pw_context_new(pw_thread_loop_get_loop(m_loop), nullptr, 0);
    if (!m_objects->context || pw_thread_loop_start(m_loop) < 0) {
        ::close(remoteFd);
        tearDown();
        throw PlatformCaptureError(PlatformCaptureError::Kind::displayUnavailable,
                                   QStringLiteral("PipeWire could not be set up"));
    }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
    pw_thread_loop_lock(m_loop);
    m_objects->core = pw_context_connect_fd(m_objects->context, remoteFd, nullptr, 0);
    QString failure;
    if (!m_objects->core) {
        failure = QStringLiteral("the screen sharing portal's PipeWire connection could not be used");
    } else {
        m_objects->coreEvents.version = PW_VERSION_CORE_EVENTS;
        m_objects->coreEvents.error = &Callbacks::coreError;
        pw_core_add_listener(m_objects->core, &m_objects->coreListener, &m_objects->coreEvents, this);

        m_objects->stream = pw_stream_new(m_objects->core, "vellumix screen",
            pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_MEDIA_ROLE,
                              "Screen", nullptr));
        m_objects->streamEvents.version = PW_VERSION_STREAM_EVENTS;
        m_objects->streamEvents.state_changed = &Callbacks::stateChanged;
        m_objects->streamEvents.param_changed = &Callbacks::paramChanged;
        m_objects->streamEvents.process = &Callbacks::process;
        pw_stream_add_listener(m_objects->stream, &m_objects->streamListener, &m_objects->streamEvents, this);

        uint8_t buffer[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
        const spa_rectangle defaultSize = SPA_RECTANGLE(1920, 1080);
        const spa_rectangle minimumSize = SPA_RECTANGLE(1, 1);
        const spa_rectangle maximumSize = SPA_RECTANGLE(16384, 16384);
        const spa_fraction defaultRate = SPA_FRACTION(30, 1);
        const spa_fraction minimumRate = SPA_FRACTION(0, 1);
        const spa_fraction maximumRate = SPA_FRACTION(1000, 1);
        const spa_pod* format = static_cast<const spa_pod*>(spa_pod_builder_add_object(&builder,
            SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat,
            SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
            SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
            SPA_FORMAT_VIDEO_format, SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                                                           SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBx,
                                                           SPA_VIDEO_FORMAT_RGBA),
            SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defaultSize, &minimumSize, &maximumSize),
            SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&defaultRate, &minimumRate, &maximumRate)));
        const int connected = pw_stream_connect(m_objects->stream, PW_DIRECTION_INPUT, nodeId,
            pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), &format, 1);
        if (connected < 0)
            failure = QStringLiteral("the screen stream could not be connected: %1")
                          .arg(QString::fromUtf8(spa_strerror(connected)));
    }
    pw_thread_loop_unlock(m_loop);
#pragma GCC diagnostic pop
    if (!failure.isEmpty()) {
        tearDown();
        throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed, failure);
    }
}

PipeWireFrameConsumer::~PipeWireFrameConsumer()
{
    tearDown();
}

void PipeWireFrameConsumer::tearDown()
{
    if (!m_loop)
        return;
    pw_thread_loop_lock(m_loop);
    if (m_objects->stream) {
        spa_hook_remove(&m_objects->streamListener);
        pw_stream_disconnect(m_objects->stream);
        pw_stream_destroy(m_objects->stream);
        m_objects->stream = nullptr;
    }
    if (m_objects->core) {
        spa_hook_remove(&m_objects->coreListener);
        pw_core_disconnect(m_objects->core);
        m_objects->core = nullptr;
    }
    pw_thread_loop_unlock(m_loop);
    pw_thread_loop_stop(m_loop);
    if (m_objects->context) {
        pw_context_destroy(m_objects->context);
        m_objects->context = nullptr;
    }
    pw_thread_loop_destroy(m_loop);
    m_loop = nullptr;
}

void PipeWireFrameConsumer::fail(const QString& reason)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_error.isEmpty())
            return;
        m_error = reason;
    }
    qCWarning(lcCapture) << reason;
    m_arrived.notify_all();
    reportArrival();
}

void PipeWireFrameConsumer::keepFrame(const uchar* data, std::size_t bytes, const PipeWireFrameLayout& layout)
{
    if (!layout.fitsIn(bytes))
        return;
    // Only the picture is kept, packed row after row.
    const QRect picture = layout.pictureRect();
    const std::size_t rowBytes = 4 * std::size_t(picture.width());
    {
        std::lock_guard lock(m_mutex);
        m_pixels.resize(rowBytes * std::size_t(picture.height()));
        for (int y = 0; y < picture.height(); ++y)
            std::memcpy(m_pixels.data() + rowBytes * std::size_t(y),
                        data + std::size_t(picture.y() + y) * std::size_t(layout.stride) + 4 * std::size_t(picture.x()),
                        rowBytes);
        m_layout.order = layout.order;
        m_layout.size = picture.size();
        m_layout.stride = int(rowBytes);
        m_layout.crop = QRect();
        ++m_frames;
    }
    m_arrived.notify_all();
    reportArrival();
}

void PipeWireFrameConsumer::reportArrival()
{
    std::shared_ptr<const std::function<void()>> handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_arrivalHandler;
    }
    if (handler && *handler)
        (*handler)();
}

void PipeWireFrameConsumer::setArrivalHandler(std::function<void()> arrived)
{
    auto handler = std::make_shared<const std::function<void()>>(std::move(arrived));
    std::lock_guard lock(m_mutex);
    m_arrivalHandler = std::move(handler);
}

bool PipeWireFrameConsumer::waitForFirstFrame(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_arrived.wait_for(lock, timeout, [this] { return m_frames > 0 || !m_error.isEmpty(); });
    return m_frames > 0;
}

QSize PipeWireFrameConsumer::frameSize() const
{
    std::lock_guard lock(m_mutex);
    return m_frames > 0 ? m_layout.size : QSize();
}

bool PipeWireFrameConsumer::copyLatest(const QRect& rect, QImage& target) const
{
    std::lock_guard lock(m_mutex);
    if (m_frames == 0 || rect.isEmpty() || !QRect(QPoint(0, 0), m_layout.size).contains(rect))
        return false;
    m_layout.copy(m_pixels.data(), rect, target);
    return true;
}

std::uint64_t PipeWireFrameConsumer::frameCount() const
{
    std::lock_guard lock(m_mutex);
    return m_frames;
}

QString PipeWireFrameConsumer::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}
