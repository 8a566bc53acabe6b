#pragma once

#include "Capture/Scrolling/ScrollingCaptureComposer.h"
#include "Capture/Scrolling/ScrollingCaptureFrameProcessing.h"
#include "Capture/Scrolling/ScrollingFrameRaster.h"
#include "Utilities/PoolThreadName.h"
#include "Utilities/WorkerResult.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// Owns the composer and processes one frame at a time on its own serial executor (one worker thread), so the
// main thread only waits asynchronously. Frames that did not move are not analysed at all.
class ScrollingCaptureStitcher : public std::enable_shared_from_this<ScrollingCaptureStitcher>
{
public:
    static constexpr double minimumMovementScore = 0.02;

    // Throws the composer's capture error.
    static std::shared_ptr<ScrollingCaptureStitcher> create(const ScrollingFrameRaster& firstRaster,
                                                            qint64 minimumAppendedRows);
    ~ScrollingCaptureStitcher();

    // Runs `job` on the executor and resumes the caller with its value; its exception is rethrown to the caller.
    template <typename Job>
    QCoro::Task<std::invoke_result_t<Job>> perform(Job job);

    // Executor only.
    ScrollingCaptureFrameProcessingResult processRaster(const ScrollingFrameRaster& raster,
                                                        qint64 minimumAcceptedRows,
                                                        const std::optional<ScrollingCapturePreviewRequest>& preview,
                                                        std::chrono::steady_clock::time_point queuedAt);
    // Executor only. Whether `raster`, the last frame of the capture, shows what the image ends with, after
    // appending it when it continues the image (ScrollingCaptureComposer::settleOnFinalFrame).
    bool settleOnFinalFrame(const ScrollingFrameRaster& raster);
    const ScrollingCaptureComposer& composer() const { return m_composer; }

    // The whole stitched image at full size, rendered on the executor.
    QCoro::Task<QImage> renderFinalImage();

private:
    ScrollingCaptureStitcher(const ScrollingFrameRaster& firstRaster, qint64 minimumAppendedRows);

    ScrollingCaptureComposer m_composer;
    ScrollingFrameRaster m_lastObservedFrame;
    bool m_joinedAny = false;  // a frame has been joined to the image
    // Until then: the image as it would start over from the latest frame that followed from nothing.
    std::optional<ScrollingCaptureComposer> m_restart;
    QThreadPool m_executor;
};

template <typename Job>
QCoro::Task<std::invoke_result_t<Job>> ScrollingCaptureStitcher::perform(Job job)
{
    using Value = std::invoke_result_t<Job>;
    // The waiting coroutine keeps the stitcher alive, so it is always released on the caller's thread and never
    // from inside its own executor.
    const std::shared_ptr<ScrollingCaptureStitcher> self = shared_from_this();
    QFuture<WorkerResult<Value>> future = QtConcurrent::run(&m_executor, namedAfter(m_executor, [job = std::move(job)]() mutable {
        return WorkerResult<Value>::of(job);
    }));
    WorkerResult<Value> result = co_await future;
    co_return result.take();
}
