#pragma once

#include "Capture/Scrolling/ScrollingCaptureFrameProcessing.h"
#include "Capture/Scrolling/ScrollingFrameRaster.h"
#include "Capture/Scrolling/ScrollingImageStitcher.h"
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
#include <vector>

// Runs the image stitcher, one frame at a time, on its own serial executor (one worker thread), so the
// main thread only waits asynchronously. Each frame is judged once (ScrollingMotionJudge); the stitcher acts on the
// verdict, and frames that did not move are not analysed any further.
class ScrollingStitchWorker : public std::enable_shared_from_this<ScrollingStitchWorker>
{
public:
    static constexpr double minimumMovementScore = ScrollingMotionJudge::stillnessLimit;

    // Throws the stitcher's capture error.
    static std::shared_ptr<ScrollingStitchWorker> create(const ScrollingFrameRaster& firstRaster,
                                                            qint64 minimumAppendedRows);
    ~ScrollingStitchWorker();

    // Runs `job` on the executor and resumes the caller with its value; its exception is rethrown to the caller.
    template <typename Job>
    QCoro::Task<std::invoke_result_t<Job>> perform(Job job);

    // Executor only.
    ScrollingCaptureFrameProcessingResult processRaster(const ScrollingFrameRaster& raster,
                                                        qint64 minimumAcceptedRows,
                                                        const std::optional<ScrollingCapturePreviewRequest>& preview,
                                                        std::chrono::steady_clock::time_point queuedAt);
    // Executor only. Whether `raster`, the last frame of the capture, shows what the image ends with, after
    // appending it when it continues the image (ScrollingImageStitcher::settleOnFinalFrame).
    bool settleOnFinalFrame(const ScrollingFrameRaster& raster);
    const ScrollingImageStitcher& stitcher() const { return m_stitcher; }

    // The whole stitched image at full size, rendered on the executor.
    QCoro::Task<QImage> renderFinalImage();

private:
    ScrollingStitchWorker(const ScrollingFrameRaster& firstRaster, qint64 minimumAppendedRows);
    // Offers the frame held as maybe half drawn to the stitcher as the judge sees it now that `next` came (joined
    // where it was drawn after all); the rows it added.
    qint64 takeFrameThatWasDrawn(const ScrollingFrameRaster& next, qint64 minimumAcceptedRows);
    // Whether a frame so judged that joined nothing may be where the image starts over, while nothing has joined.
    bool followsFromNothing(const ScrollingMotionVerdict& verdict) const;

    ScrollingImageStitcher m_stitcher;
    // The frame before the next one, for the stillness test (its analysis only: whole rows are hashed in it).
    ScrollingFrameRaster m_lastObservedFrame;
    bool m_joinedAny = false;  // a frame has been joined to the image
    // The last frame whose new rows still showed, in place, what the image's last view showed there: caught before
    // the program drew them, or simply lines the same as the ones they replaced. The judge tells from the next frame.
    std::optional<ScrollingFrameRaster> m_mayBeHalfDrawn;
    // Until then: the image as it would start over from each of the latest frames that followed from nothing,
    // oldest first.
    static constexpr std::size_t restartsKept = 2;
    std::vector<ScrollingImageStitcher> m_restarts;
    QThreadPool m_executor;
};

template <typename Job>
QCoro::Task<std::invoke_result_t<Job>> ScrollingStitchWorker::perform(Job job)
{
    using Value = std::invoke_result_t<Job>;
    // The waiting coroutine keeps the worker alive, so it is always released on the caller's thread and never
    // from inside its own executor.
    const std::shared_ptr<ScrollingStitchWorker> self = shared_from_this();
    QFuture<WorkerResult<Value>> future = QtConcurrent::run(&m_executor, namedAfter(m_executor, [job = std::move(job)]() mutable {
        return WorkerResult<Value>::of(job);
    }));
    WorkerResult<Value> result = co_await future;
    co_return result.take();
}
