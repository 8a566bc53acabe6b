#pragma once

#include "Capture/Scrolling/ScrollingCaptureAlignment.h"
#include "Capture/Scrolling/ScrollingCaptureFrameDisposition.h"
#include "Capture/Scrolling/ScrollingFrameRaster.h"

#include <QImage>

#include <optional>
#include <vector>

// Builds the tall image of a scrolling capture: decides for every new frame whether and by how many rows it
// continues the image, and keeps the image as RGBA8 slices that are merged by plain row copies from time to time
// (24 pending slices fold into one segment, 24 segments compact into one image).
class ScrollingCaptureComposer
{
public:
    static constexpr qint64 rowLimit = 60000;
    static constexpr qint64 foldThreshold = 24;
    static constexpr qint64 compactThreshold = 24;
    static constexpr qint64 smallestMinimumAppendedRows = 8;

    // Throws the capture error of the first frame's image.
    ScrollingCaptureComposer(const ScrollingFrameRaster& firstRaster, qint64 minimumAppendedRows);

    ScrollingCaptureFrameDisposition appendDisposition(const ScrollingFrameRaster& current,
                                                       qint64 minimumAcceptedRows);
    // scale >= 1 gives an exact copy of the stitched rows.
    QImage render(double scale) const;
    QImage renderPreview(qint64 maxWidth, qint64 maxHeight) const;
    // The same image as render(1.0), after merging the slices into one in place: each slice is released as soon
    // as its rows are copied, so the rows are never held twice. For the final image.
    QImage renderCompacted();

    qint64 minimumAppendedRows() const { return m_minimumAppendedRows; }
    qint64 width() const { return m_width; }
    qint64 bytesPerRow() const { return m_width * 4; }
    qint64 totalHeight() const { return m_totalHeight; }
    qint64 segmentCount() const { return m_segmentCount; }
    qint64 sliceCount() const { return qint64(m_slices.size()); }
    qint64 consecutiveAlignmentFailures() const { return m_consecutiveAlignmentFailures; }
    const std::optional<ScrollingCaptureAlignment>& previousSuccessfulAlignment() const
    {
        return m_previousSuccessfulAlignment;
    }

    // Whether the exhaustive search may run after `failures` refused frames in a row.
    static bool allowsExhaustiveSearch(qint64 failures);

private:
    void commitAppend(const ScrollingCaptureAlignment& alignment, qint64 newRows, const ScrollingFrameRaster& current);
    void foldAppendedSlices();
    void compactSlices();
    QImage mergedSlice(const std::vector<QImage>& slices, qint64 height) const;
    QImage allocatedRows(qint64 height) const;

    qint64 m_minimumAppendedRows;
    qint64 m_width;
    ScrollingFrameRaster m_previousFrame;
    ScrollingRowHashIndex m_previousFrameRowHashIndex;
    std::optional<ScrollingCaptureAlignment> m_previousSuccessfulAlignment;
    std::vector<QImage> m_slices;
    qint64 m_segmentCount = 1;
    qint64 m_totalHeight = 0;
    qint64 m_consecutiveAlignmentFailures = 0;
};
