#include "Capture/DisplayStream.h"

#include "Capture/ScreenContentError.h"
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
    std::shared_ptr<std::atomic<int>> framesInQueue = std::make_shared<std::atomic<int>>(0);
};

namespace {

QRect sourceRectInRoot(const ContentFilter& filter, const StreamConfiguration& configuration)
{
    const QRect whole = filter.nativeSourceRect();
    if (!configuration.sourceRect)
        return whole;
    const double scale = filter.pointPixelScale() > 0 ? filter.pointPixelScale() : 1;
    const Rect source = configuration.sourceRect->standardized();
    const int left = int(std::floor(source.minX() * scale));
    const int top = int(std::floor(source.minY() * scale));
    const int right = int(std::ceil(source.maxX() * scale));
    const int bottom = int(std::ceil(source.maxY() * scale));
    QRect rect = QRect(whole.x() + left, whole.y() + top, right - left, bottom - top).intersected(whole);
    // A recording's even size may be one pixel longer than the area: grab that pixel too, from the side that
    // still lies on the display.
    const auto grow = [](int start, int length, int wanted, int wholeStart, int wholeLength) {
        if (wanted != length + 1 || wanted > wholeLength)
            return std::make_pair(start, length);
        return std::make_pair(start + wanted <= wholeStart + wholeLength ? start : start - 1, wanted);
    };
    const auto [x, width] = grow(rect.x(), rect.width(), configuration.width, whole.x(), whole.width());
    const auto [y, height] = grow(rect.y(), rect.height(), configuration.height, whole.y(), whole.height());
    rect.setRect(x, y, width, height);
    return rect;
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

// The grabbed pixels at the output size: the even sizes of recordings differ by a pixel at most and are cut,
// anything else is scaled.
QImage fitted(const QImage& grabbed, const QSize& output)
{
    if (grabbed.size() == output)
        return grabbed;
    if (grabbed.width() - output.width() >= 0 && grabbed.width() - output.width() <= 1
        && grabbed.height() - output.height() >= 0 && grabbed.height() - output.height() <= 1)
        return grabbed.copy(0, 0, output.width(), output.height());
    return grabbed.scaled(output, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
        // Nothing where the desktop draws the pointer into the stream.
        const std::unique_ptr<CursorReader> cursorReader
            = state->configuration.showsCursor ? state->platform->openCursorReader() : nullptr;
        const QRect source = sourceRectInRoot(state->filter, state->configuration);
        const QSize outputSize(state->configuration.width, state->configuration.height);
        const auto interval = std::chrono::nanoseconds(
            qint64(std::llround((state->configuration.minimumFrameInterval.value_or(1.0 / 60.0)) * 1e9)));
        const int depth = std::max(1, state->configuration.queueDepth);
        QImage grabbed;
        QImage confirming;
        QImage lastConfirmed;  // a copy: the grab buffers are reused
        int unconfirmedTicks = 0;
        bool first = true;
        auto next = std::chrono::steady_clock::now();
        while (!state->stopRequested) {
            QString error;
            bool failed = false;
            bool confirmed = true;
            try {
                grabber->grabInto(source, grabbed);
                if (state->configuration.confirmsChangedFrames && !samePixels(grabbed, lastConfirmed)) {
                    std::this_thread::sleep_for(confirmationDelay);
                    grabber->grabInto(source, confirming);
                    confirmed = samePixels(grabbed, confirming);
                    // Pixels that never hold still for a moment are handed on now and then all the same.
                    if (!confirmed && ++unconfirmedTicks >= maximumUnconfirmedTicks)
                        confirmed = true;
                    if (confirmed) {
                        lastConfirmed = grabbed.copy();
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
            if (confirmed && state->framesInQueue->load() < depth) {
                QImage image = fitted(grabbed, outputSize);
                if (image.constBits() == grabbed.constBits())
                    image = grabbed.copy();  // the grab buffer is reused for the next frame
                if (cursorReader) {
                    if (const std::optional<CursorImage> cursor = cursorReader->current()) {
                        const double scaleX = double(outputSize.width()) / std::max(1, source.width());
                        // The frame is this loop's own copy by now: the pointer is drawn into it in place.
                        if (image.format() != QImage::Format_RGB32)
                            image = image.convertToFormat(QImage::Format_RGB32);
                        if (scaleX == 1.0)
                            cursor->drawOver(image, source.topLeft());
                    }
                }
                StreamFrame frame;
                frame.image = image;
                frame.timestampNanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
                auto counter = state->framesInQueue;
                counter->fetch_add(1);
                frame.queueSlot = std::shared_ptr<void>(new char, [counter](void* slot) {
                    delete static_cast<char*>(slot);
                    counter->fetch_sub(1);
                });
                std::weak_ptr<State> weak = state;
                state->queue->async([weak, frame]() {
                    const std::shared_ptr<State> alive = weak.lock();
                    if (alive && alive->running && alive->output)
                        alive->output->streamDidOutputFrame(*alive->owner, frame);
                });
            }
            next += interval;
            if (next < now)
                next = now;  // after a stall, keep the rhythm from here instead of catching up
            std::unique_lock lock(state->mutex);
            state->wake.wait_until(lock, next, [&] { return state->stopRequested.load(); });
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

