#include "Capture/DisplayStream.h"

#include "Capture/ScreenContentError.h"
#include "Capture/StreamFrameBuffers.h"
#include "Capture/StreamOutput.h"
#include "Platform/CursorReader.h"
#include "Platform/PlatformBackend.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/ScreenGrabber.h"
#include "Utilities/SerialQueue.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

struct DisplayStream::State {
    PlatformBackend* platform = nullptr;
    ContentFilter filter;
    StreamConfiguration configuration;
    StreamOutput* delegate = nullptr;
    StreamOutput* output = nullptr;
    std::shared_ptr<SerialQueue> queue;
    DisplayStream* owner = nullptr;

    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> running {false};
    std::atomic<bool> stopRequested {false};
    // Set (under `mutex`) when a grabber that reports new pictures has one that was not read yet.
    bool pictureArrived = false;
    std::shared_ptr<std::atomic<int>> framesInQueue = std::make_shared<std::atomic<int>>(0);
    std::atomic<qint64> droppedFrames {0};
};

namespace {

QRect sourceRectInRoot(const ContentFilter& filter, const StreamConfiguration& configuration)
{
    const QRect whole = filter.nativeSourceRect();
    if (!configuration.sourceRect)
        return whole;
    const double scale = filter.pointPixelScale() > 0 ? filter.pointPixelScale() : 1;
    const QRectF source = configuration.sourceRect->normalized();
    const int left = int(std::floor(source.left() * scale));
    const int top = int(std::floor(source.top() * scale));
    const int right = int(std::ceil(source.right() * scale));
    const int bottom = int(std::ceil(source.bottom() * scale));
    return QRect(whole.x() + left, whole.y() + top, right - left, bottom - top).intersected(whole);
}

bool samePixels(const QImage& a, const QImage& b)
{
    if (a.isNull() || b.isNull() || a.size() != b.size() || a.format() != b.format())
        return false;
    const std::size_t rowBytes = std::size_t(a.width()) * std::size_t(a.depth() / 8);
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) != 0)
            return false;
    }
    return true;
}

// How long after a changed grab the confirming one is taken: long enough for the rest of a redraw the X server
// already holds to be drawn, short enough that a smooth-scrolling animation (a new picture every 16 ms) usually
// still shows the same picture.
constexpr std::chrono::milliseconds confirmationDelay{3};
constexpr int maximumUnconfirmedTicks = 10;

// The part of the source that is grabbed straight into a frame of the output size, when the two differ by a pixel
// at most in each direction (the even sizes of recordings): a longer source is cut at the right and bottom, a
// shorter one leaves its last column and row to be repeated, so that nothing beyond the source (our own outline
// around a recorded area) gets into the frame. Nothing when the frame must be scaled.
std::optional<QRect> directGrab(const QRect& source, const QSize& output)
{
    const auto fits = [](int length, int wanted) { return length - wanted >= -1 && length - wanted <= 1; };
    if (!fits(source.width(), output.width()) || !fits(source.height(), output.height()))
        return std::nullopt;
    return QRect(source.topLeft(), source.size().boundedTo(output));
}

// Grabs `rect` into the top-left of `frame`, which is at least as large. A grabber that hands over an image of its
// own instead of filling the one given is copied from.
void grabIntoFrame(ScreenGrabber& grabber, const QRect& rect, QImage& frame)
{
    if (rect.size() == frame.size()) {
        grabber.grabInto(rect, frame);
        return;
    }
    QImage view(frame.bits(), rect.width(), rect.height(), frame.bytesPerLine(), QImage::Format_RGB32);
    const uchar* const pixels = view.constBits();
    grabber.grabInto(rect, view);
    if (view.constBits() == pixels)
        return;
    const QImage own = view.format() == QImage::Format_RGB32 ? view : view.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rect.height(); ++y)
        std::memcpy(frame.scanLine(y), own.constScanLine(y), std::size_t(rect.width()) * 4);
}

// Repeats the last grabbed column and row of `frame` into the ones the grab left empty.
void repeatEdges(QImage& frame, const QSize& grabbed)
{
    if (grabbed.width() < frame.width()) {
        for (int y = 0; y < grabbed.height(); ++y) {
            auto* row = reinterpret_cast<quint32*>(frame.scanLine(y));
            std::fill(row + grabbed.width(), row + frame.width(), row[grabbed.width() - 1]);
        }
    }
    for (int y = grabbed.height(); y < frame.height(); ++y)
        std::memcpy(frame.scanLine(y), frame.constScanLine(grabbed.height() - 1), std::size_t(frame.width()) * 4);
}

// The pixels of `from` in `to`, whose memory is kept when it already has the size.
void copyPixels(const QImage& from, QImage& to)
{
    if (to.size() != from.size() || to.format() != from.format())
        to = QImage(from.size(), from.format());
    const std::size_t rowBytes = std::size_t(from.width()) * std::size_t(from.depth() / 8);
    for (int y = 0; y < from.height(); ++y)
        std::memcpy(to.scanLine(y), from.constScanLine(y), rowBytes);
}

}  // namespace

DisplayStream::DisplayStream(PlatformBackend& platform, ContentFilter filter, StreamConfiguration configuration,
                             StreamOutput* delegate)
    : m_state(std::make_shared<State>())
{
    m_state->platform = &platform;
    m_state->filter = std::move(filter);
    m_state->configuration = configuration;
    m_state->delegate = delegate;
    m_state->owner = this;
}

DisplayStream::~DisplayStream()
{
    stopCapture();
}

const ContentFilter& DisplayStream::filter() const
{
    return m_state->filter;
}

const StreamConfiguration& DisplayStream::configuration() const
{
    return m_state->configuration;
}

QRect DisplayStream::nativeSourceRect() const
{
    return sourceRectInRoot(m_state->filter, m_state->configuration);
}

qint64 DisplayStream::droppedFrames() const
{
    return m_state->droppedFrames;
}

bool DisplayStream::isRunning() const
{
    return m_state->running;
}

void DisplayStream::addStreamOutput(StreamOutput* output, std::shared_ptr<SerialQueue> queue)
{
    if (!output || !queue)
        throw ScreenContentError(ScreenContentError::Kind::readFailed, QStringLiteral("a stream output needs a receiver and a queue"));
    if (m_state->output)
        throw ScreenContentError(ScreenContentError::Kind::readFailed, QStringLiteral("the stream already has an output"));
    m_state->output = output;
    m_state->queue = std::move(queue);
}

void DisplayStream::stopCapture()
{
    const std::shared_ptr<State> state = m_state;
    state->running = false;
    {
        std::lock_guard lock(state->mutex);
        state->stopRequested = true;
    }
    state->wake.notify_all();
    if (state->worker.joinable()) {
        if (state->worker.get_id() == std::this_thread::get_id())
            state->worker.detach();
        else
            state->worker.join();
    }
}

QCoro::Task<> DisplayStream::startCapture()
{
    const std::shared_ptr<State> state = m_state;
    if (!state->output)
        throw ScreenContentError(ScreenContentError::Kind::readFailed, QStringLiteral("the stream has no output"));
    if (state->running || state->worker.joinable())
        throw ScreenContentError(ScreenContentError::Kind::readFailed, QStringLiteral("the stream was started before"));

    auto started = std::make_shared<QPromise<QString>>();
    QFuture<QString> startResult = started->future();
    started->start();
    state->stopRequested = false;
    state->running = true;
    state->worker = std::thread([state, started]() {
        std::unique_ptr<ScreenGrabber> grabber;
        try {
            grabber = state->configuration.showsCursor ? state->platform->openStreamGrabberDrawingPointer()
                                                       : state->platform->openStreamGrabber();
        } catch (const PlatformCaptureError& error) {
            started->addResult(error.reason());
            started->finish();
            return;
        }
        // A compositor's stream says when it has a new picture: the thread wakes for it rather than reading at the
        // clock's tick a picture that may be about to be replaced. It sends whole pictures, never one caught
        // halfway through a redraw, so they need no confirming.
        State* const shared = state.get();
        const bool picturesArrive = grabber->reportsNewPictures([shared] {
            {
                std::lock_guard lock(shared->mutex);
                shared->pictureArrived = true;
            }
            shared->wake.notify_all();
        });
        const bool confirms = state->configuration.confirmsChangedFrames && !picturesArrive;
        // Nothing where the desktop draws the pointer into the stream.
        const std::unique_ptr<CursorReader> cursorReader
            = state->configuration.showsCursor ? state->platform->openCursorReader() : nullptr;
        const QRect source = sourceRectInRoot(state->filter, state->configuration);
        const QSize outputSize(state->configuration.width, state->configuration.height);
        const auto interval = std::chrono::nanoseconds(
            qint64(std::llround((state->configuration.minimumFrameInterval.value_or(1.0 / 60.0)) * 1e9)));
        const int depth = std::max(1, state->configuration.queueDepth);
        const std::optional<QRect> direct = directGrab(source, outputSize);
        // Frames wait in the queue, then in the consumer's own (an encoder's), one may be kept (a poster): a few
        // buffers beyond the queue's depth cover them all; a stream whose consumers hold even more drops frames.
        const int bufferLimit = depth + 6;
        const std::shared_ptr<StreamFrameBuffers> buffers = StreamFrameBuffers::create(bufferLimit);
        // A frame of the source's own size is the grabber's memory itself where it keeps some for frames (X11's
        // shared segments): nothing is copied. Frames that are compared for changes are grabbed into buffers of
        // our own, whose pixels are all opaque like the confirming grab's.
        bool inPlace = direct && direct->size() == outputSize && !state->configuration.confirmsChangedFrames;
        QImage grabbed;  // the source, when frames are scaled from it
        QImage confirming;
        QImage lastConfirmed;
        int unconfirmedTicks = 0;
        bool first = true;
        // The clock ticks at start + k x interval. A grab that takes longer than a tick is followed at once by the
        // next one, not by one for each tick it took: those ticks are frames asked for and never taken.
        const auto start = std::chrono::steady_clock::now();
        qint64 lastTick = -1;
        while (!state->stopRequested) {
            QString error;
            bool failed = false;
            bool confirmed = true;
            const qint64 tick = (std::chrono::steady_clock::now() - start) / interval;
            if (tick > lastTick + 1)
                state->droppedFrames.fetch_add(tick - lastTick - 1);
            lastTick = tick;
            // Nothing is grabbed for a frame that could not be handed on anyway (the first one tells that reading works).
            const bool wanted = state->framesInQueue->load() < depth;
            QImage frame;
            try {
                if ((wanted || first) && direct) {
                    std::optional<QImage> kept = inPlace ? grabber->grabStreamFrame(*direct, bufferLimit) : std::nullopt;
                    inPlace = kept.has_value();
                    if (kept) {
                        frame = std::move(*kept);
                    } else if (frame = buffers->take(outputSize); !frame.isNull()) {
                        grabIntoFrame(*grabber, *direct, frame);
                        repeatEdges(frame, direct->size());
                    }
                } else if (first || (wanted && !direct)) {
                    grabber->grabInto(source, grabbed);
                    frame = grabbed.scaled(outputSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                }
                if (!frame.isNull() && confirms && !samePixels(frame, lastConfirmed)) {
                    std::this_thread::sleep_for(confirmationDelay);
                    const QRect again = direct ? *direct : source;
                    grabber->grabInto(again, confirming);
                    const QImage grabbedPart = direct && direct->size() != outputSize
                        ? QImage(frame.constBits(), direct->width(), direct->height(), frame.bytesPerLine(), frame.format())
                        : (direct ? frame : grabbed);
                    confirmed = samePixels(grabbedPart, confirming);
                    // Pixels that never hold still for a moment are handed on now and then all the same.
                    if (!confirmed && ++unconfirmedTicks >= maximumUnconfirmedTicks)
                        confirmed = true;
                    if (confirmed) {
                        copyPixels(frame, lastConfirmed);
                        unconfirmedTicks = 0;
                    }
                }
            } catch (const PlatformCaptureError& failure) {
                error = failure.reason();
                failed = true;
            }
            if (failed) {
                if (first) {
                    started->addResult(error);
                    started->finish();
                } else {
                    std::weak_ptr<State> weak = state;
                    state->queue->async([weak, error]() {
                        const std::shared_ptr<State> alive = weak.lock();
                        if (alive && alive->delegate)
                            alive->delegate->streamDidStopWithError(*alive->owner, error);
                    });
                }
                state->running = false;
                return;
            }
            if (first) {
                started->addResult(QString());
                started->finish();
                first = false;
            }
            const auto now = std::chrono::steady_clock::now();
            // A consumer that lags does not make frames pile up: this one is dropped.
            if (frame.isNull() || !wanted) {
                state->droppedFrames.fetch_add(1);
            } else if (confirmed) {
                if (cursorReader) {
                    if (const std::optional<CursorImage> cursor = cursorReader->current()) {
                        const double scaleX = double(outputSize.width()) / std::max(1, source.width());
                        // The frame is this loop's own by now: the pointer is drawn into it in place.
                        if (frame.format() != QImage::Format_RGB32)
                            frame = frame.convertToFormat(QImage::Format_RGB32);
                        if (scaleX == 1.0)
                            cursor->drawOver(frame, source.topLeft());
                    }
                }
                StreamFrame delivered;
                delivered.image = std::move(frame);
                delivered.timestampNanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
                auto counter = state->framesInQueue;
                counter->fetch_add(1);
                delivered.queueSlot = std::shared_ptr<void>(new char, [counter](void* slot) {
                    delete static_cast<char*>(slot);
                    counter->fetch_sub(1);
                });
                std::weak_ptr<State> weak = state;
                state->queue->async([weak, delivered = std::move(delivered)]() {
                    const std::shared_ptr<State> alive = weak.lock();
                    if (alive && alive->running && alive->output)
                        alive->output->streamDidOutputFrame(*alive->owner, delivered);
                });
            }
            frame = QImage();  // a frame not handed on goes back to the buffers now
            const auto next = start + (tick + 1) * interval;
            std::unique_lock lock(state->mutex);
            state->wake.wait_until(lock, next, [&] { return state->stopRequested.load(); });
            if (picturesArrive) {
                // A picture that came since the last read is read at the tick; otherwise the next one is read as it
                // arrives, within half an interval, and the last one again when none comes (a still screen, a
                // stalled stream): the stream keeps its rate either way.
                state->wake.wait_until(lock, next + interval / 2,
                                       [&] { return state->stopRequested.load() || state->pictureArrived; });
                state->pictureArrived = false;
            }
        }
        if (first) {
            started->addResult(QStringLiteral("the stream was stopped while starting"));
            started->finish();
        }
    });

    const QString failure = co_await startResult;
    if (!failure.isEmpty()) {
        stopCapture();
        throw ScreenContentError(ScreenContentError::Kind::readFailed, failure);
    }
}

