#include "Capture/Scrolling/ScrollingCapturePump.h"

ScrollingCapturePump::ScrollingCapturePump(const ScrollingFrameRaster& firstRaster, quint64 firstFrameID,
                                           qint64 minimumAppendedRows)
    : m_worker(ScrollingStitchWorker::create(firstRaster, minimumAppendedRows))
    , m_columns(firstRaster.columns())
    , m_minimumAppendedRows(minimumAppendedRows)
    , m_lastProcessedFrameID(firstFrameID)
{
}

QCoro::Task<std::optional<ScrollingCaptureFrameProcessingResult>>
ScrollingCapturePump::advance(ScrollingFrame latest, std::optional<ScrollingCapturePreviewRequest> previewRequest)
{
    if (latest.frameID == m_lastProcessedFrameID)
        co_return std::nullopt;
    m_lastProcessedFrameID = latest.frameID;
    const auto queuedAt = std::chrono::steady_clock::now();
    const std::shared_ptr<ScrollingStitchWorker> worker = m_worker;
    const qint64 minimumRows = m_minimumAppendedRows;
    // The frame moves into the job: the raster reads its pixels where they are and drops them with the job.
    // (Kept out of the co_await expression: g++ 12 mishandles non-trivial temporaries there.)
    auto job = [worker = worker.get(), frame = std::move(latest.pixelBuffer), columns = m_columns, minimumRows,
                previewRequest, queuedAt]() mutable {
        const ScrollingFrameRaster raster(frame, columns);
        frame = QImage();
        return worker->processRaster(raster, minimumRows, previewRequest, queuedAt);
    };
    QCoro::Task<ScrollingCaptureFrameProcessingResult> processing = worker->perform(std::move(job));
    ScrollingCaptureFrameProcessingResult result = co_await std::move(processing);
    m_appendedRows += result.appendedRows;
    co_return result;
}
