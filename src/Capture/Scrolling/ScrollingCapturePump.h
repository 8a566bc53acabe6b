#pragma once

#include "Capture/Scrolling/ScrollingCaptureFrameProcessing.h"
#include "Capture/Scrolling/ScrollingFrame.h"
#include "Capture/Scrolling/ScrollingStitchWorker.h"

#include <QCoroTask>

#include <memory>
#include <optional>

// The main thread's side of the worker: hands each new frame over once, builds its analysis on the worker's
// executor, and counts the rows appended since the first frame (the auto-scroller's progress).
class ScrollingCapturePump
{
public:
    // Throws the stitcher's capture error. Later frames are sampled at the first raster's columns.
    ScrollingCapturePump(const ScrollingFrameRaster& firstRaster, quint64 firstFrameID, qint64 minimumAppendedRows);

    // Nothing when `latest` was handed over already; otherwise what the worker did with it. A frame that
    // failed is not tried again.
    QCoro::Task<std::optional<ScrollingCaptureFrameProcessingResult>>
    advance(ScrollingFrame latest, std::optional<ScrollingCapturePreviewRequest> previewRequest);

    qint64 appendedRows() const { return m_appendedRows; }
    const ScrollingFrameRaster::Columns& columns() const { return m_columns; }
    const std::shared_ptr<ScrollingStitchWorker>& worker() const { return m_worker; }

private:
    std::shared_ptr<ScrollingStitchWorker> m_worker;
    ScrollingFrameRaster::Columns m_columns;
    qint64 m_minimumAppendedRows;
    quint64 m_lastProcessedFrameID;
    qint64 m_appendedRows = 0;
};
