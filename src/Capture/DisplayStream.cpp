/*
 * Runs a capture loop on a worker thread and passes its frames and errors to the receivers through
 * a serial queue. An output must be added before startCapture(), which launches the worker and
 * suspends until the loop reports its first read or a failure. The loop talks back through an
 * outlet of callbacks that work on the shared State, and stopCapture() requests the stop and joins
 * the worker.
 */
#include "Capture/DisplayStream.h"

#include "Capture/DisplayStreamLoop.h"
#include "Capture/ScreenContentError.h"
#include "Capture/StreamOutput.h"
#include "Platform/PlatformCaptureError.h"
#include "Utilities/SerialQueue.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <atomic>
#include <cmath>
#include <thread>

// Kept apart from DisplayStream because the worker's callbacks hold it too: it lasts until the
// worker has let go of it. The raw pointers are not owned.
struct DisplayStream::State {
    PlatformBackend* platform = nullptr;
    ContentFilter filter;
    StreamConfiguration configuration;
    StreamOutput* delegate = nullptr;
    StreamOutput* output = nullptr;
    std::shared_ptr<SerialQueue> queue;
    DisplayStream* owner = nullptr;

    // Runs the loop; joined by stopCapture() (the destructor's included), and only there.
    std::jthread worker;
    // Atomic because the worker writes it while other threads read it.
    std::atomic<bool> running {false};
    std::atomic<qint64> droppedFrames {0};
};

namespace {

// The configured rectangle is in points relative to the filter's top-left corner. Edges round
// outward so that partly covered pixels are included: at scale 1.5, x from 1 to 4 becomes 1.5 to
// 6, hence pixels 1 to 6, a width of 5. The intersection then cuts off what reaches past the
// filter's own pixels.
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

// Both checks come before either field is written, so a refused call changes nothing.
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
    // Cleared before the join, so that frames already queued find it false and are not delivered.
    m_state->running = false;
    std::jthread& worker = m_state->worker;
    worker.request_stop();
    // The loop's thread runs none of the users' code (frames and errors reach them on their queue), so a stop
    // comes from another thread, which waits for the loop to end. Were one to come from the loop's thread, it
    // could only ask: the owner's next stop, or its destructor, joins.
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id())
        worker.join();
}

QCoro::Task<> DisplayStream::startCapture()
{
    const std::shared_ptr<State> state = m_state;
    if (!state->output)
        throw ScreenContentError(ScreenContentError::Kind::readFailed, QStringLiteral("the stream has no output"));
    // A run that ended by itself leaves its worker joinable, so another start is refused until
    // stopCapture() has joined it.
    if (state->running || state->worker.joinable())
        throw ScreenContentError(ScreenContentError::Kind::readFailed, QStringLiteral("the stream was started before"));

    auto started = std::make_shared<QPromise<std::optional<PlatformCaptureError>>>();
    QFuture<std::optional<PlatformCaptureError>> startResult = started->future();
    started->start();
    const std::weak_ptr<State> weak = state;
    DisplayStreamLoop::Outlet outlet;
    outlet.started = [state, started](const std::optional<PlatformCaptureError>& failure) {
        if (failure)
            state->running = false;
        started->addResult(failure);
        started->finish();
    };
    // The queued block holds only a weak reference, so a waiting frame does not keep the state
    // alive; it checks again on the queue because a stop may have come in between.
    outlet.handOn = [state, weak](StreamFrame frame) {
        state->queue->async([weak, frame = std::move(frame)]() {
            const std::shared_ptr<State> alive = weak.lock();
            if (alive && alive->running && alive->output)
                alive->output->streamDidOutputFrame(*alive->owner, frame);
        });
    };
    // Clearing `running` also discards frames still queued ahead of the error. The block below
    // does not test the flag as the frame block does, or the error would never arrive.
    outlet.stoppedWithError = [state, weak](const QString& error) {
        state->running = false;
        state->queue->async([weak, error]() {
            const std::shared_ptr<State> alive = weak.lock();
            if (alive && alive->delegate)
                alive->delegate->streamDidStopWithError(*alive->owner, error);
        });
    };
    outlet.droppedFrames = &state->droppedFrames;
    // Set before the thread exists: set afterwards, it could overwrite the false of a start that
    // failed at once.
    state->running = true;
    state->worker = std::jthread([state, outlet = std::move(outlet)](std::stop_token stop) mutable {
        std::unique_ptr<DisplayStreamLoop> loop;
        try {
            // The loop is built on the worker, so its grabber is opened on the thread that uses
            // it. The outlet is copied rather than moved, because the catch below still needs it.
            loop = std::make_unique<DisplayStreamLoop>(*state->platform, state->configuration,
                sourceRectInRoot(state->filter, state->configuration), outlet, std::move(stop));
        } catch (const PlatformCaptureError& error) {
            // run() is not reached in this case, so the failure is reported here; otherwise the
            // awaiting start would never resume.
            outlet.started(error);
            return;
        }
        loop->run();
    });

    const std::optional<PlatformCaptureError> failure = co_await startResult;
    if (failure) {
        // Joins the worker, whose run ends after a failed start.
        stopCapture();
        // The person's Cancel in the desktop's question stays one; anything else is a failed read.
        const bool cancelled = failure->kind() == PlatformCaptureError::Kind::cancelled;
        throw ScreenContentError(cancelled ? ScreenContentError::Kind::cancelled : ScreenContentError::Kind::readFailed,
                                 failure->reason());
    }
}
