#pragma once

#include "Capture/Scrolling/ScrollingCaptureAlignment.h"
#include "Capture/Scrolling/ScrollingCaptureFrameDisposition.h"
#include "Capture/Scrolling/ScrollingCapturePreviewSource.h"
#include "Capture/Scrolling/ScrollingFrameRaster.h"
#include "Capture/Scrolling/ScrollingPixelRowAlignment.h"

#include <QImage>

#include <optional>
#include <span>
#include <vector>

// Builds the tall image of a scrolling capture: decides for every new frame whether and by how many rows it
// continues the image, and keeps the image as RGBA8 slices that are merged by plain row copies from time to time
// (24 pending slices fold into one segment, 24 segments compact into one image).
//
// Rows at the bottom of the region that stay put while the content above them scrolls (a footer, a status bar,
// a horizontal scrollbar, or the part of a region drawn larger than the scrolling view) are a fixed trailing
// band: it is found at the first append, left out of alignment and of every appended slice, and kept once, from
// the latest appended frame, at the end of the image.
class ScrollingImageStitcher
{
public:
    static constexpr qint64 rowLimit = 60000;
    static constexpr qint64 foldThreshold = 24;
    static constexpr qint64 compactThreshold = 24;
    static constexpr qint64 smallestMinimumAppendedRows = 8;

    // Throws the capture error of the first frame's image.
    ScrollingImageStitcher(const ScrollingFrameRaster& firstRaster, qint64 minimumAppendedRows);

    ScrollingCaptureFrameDisposition appendDisposition(const ScrollingFrameRaster& current,
                                                       qint64 minimumAcceptedRows);
    // Whether `current` shows what the stitched image ends with, after appending its rows when it continues the
    // image by at least one row. For the last frame of a capture: false means the view has moved on to content
    // that could not be joined to the image.
    bool settleOnFinalFrame(const ScrollingFrameRaster& current);
    // scale >= 1 gives an exact copy of the stitched rows.
    QImage render(double scale) const;
    QImage renderPreview(qint64 maxWidth, qint64 maxHeight) const;
    // The rows as they stand now, to be scaled elsewhere.
    ScrollingCapturePreviewSource previewSource() const;
    // The same image as render(1.0), after merging the slices into one in place: each slice is released as soon
    // as its rows are copied, so the rows are never held twice. For the final image.
    QImage renderCompacted();

    qint64 minimumAppendedRows() const { return m_minimumAppendedRows; }
    qint64 width() const { return m_width; }
    qint64 bytesPerRow() const { return m_width * 4; }
    qint64 totalHeight() const { return m_totalHeight; }
    qint64 segmentCount() const { return m_segmentCount; }
    // The newest rows count as a slice of their own.
    qint64 sliceCount() const { return qint64(m_slices.size()) + (m_newestRows.isNull() ? 0 : 1); }
    qint64 consecutiveAlignmentFailures() const { return m_consecutiveAlignmentFailures; }
    qint64 trailingBandHeight() const { return m_trailingBand.isNull() ? 0 : m_trailingBand.height(); }
    const std::optional<ScrollingCaptureAlignment>& previousSuccessfulAlignment() const
    {
        return m_previousSuccessfulAlignment;
    }

    // Whether `current` was caught while the program was still redrawing: the bottom rows that should have come
    // into view are still, row for row, what the previous frame showed there (a terminal that has moved its
    // lines up but not drawn the new ones yet). Such a frame is passed over; the finished one follows it.
    // With `previousPixelRows` (the previous frame's whole-row hashes) the rows are compared whole, not only on
    // the sampled columns.
    static bool isUnfinishedRedraw(const ScrollingFrameRaster& previous, const ScrollingFrameRaster& current,
                                   qint64 newRows, std::span<const quint64> previousPixelRows = {});
    static constexpr qint64 unfinishedRedrawRows = 3;
    // Whether the exhaustive search may run after `failures` refused frames in a row.
    static bool allowsExhaustiveSearch(qint64 failures);
    // The fixed trailing band between two frames of one region: their identical bottom rows, when at least
    // `smallestAnalysedHeight` rows above them remain; 0 otherwise. With `previousPixelRows` (the previous frame's
    // whole-row hashes) rows count as identical only when they are whole.
    static qint64 fixedTrailingRows(const ScrollingFrameRaster& previous, const ScrollingFrameRaster& current,
                                    std::span<const quint64> previousPixelRows = {});
    static constexpr qint64 smallestAnalysedHeight = 48;
    // Mean signature difference up to which a frame still shows what the image ends with.
    static constexpr double settledStillness = 1.0;
    // Of a frame that looks still on its sampled columns, the share of whole pixel rows that may differ from the
    // last appended frame (a blinking cursor, a clock) while it still counts as showing the same view.
    static constexpr qint64 changedRowsDivisorForSettled = 8;

private:
    ScrollingCaptureFrameDisposition append(const ScrollingFrameRaster& current, qint64 minimumAcceptedRows);
    ScrollingCaptureFrameDisposition join(const ScrollingCaptureAlignment& alignment, const ScrollingFrameRaster& analysed,
                                          const ScrollingFrameRaster& current, qint64 bandRows,
                                          qint64 minimumAcceptedRows);
    // Where the previous frame's analysed rows `previous` show again in `analysed`, told by whole pixel rows.
    ScrollingPixelRowAlignment::Decision decideByPixelRows(const ScrollingFrameRaster& previous,
                                                           const ScrollingFrameRaster& analysed,
                                                           const ScrollingFrameRaster& current,
                                                           qint64 leadingInset) const;
    void commitAppend(const ScrollingCaptureAlignment& alignment, qint64 newRows, const ScrollingFrameRaster& current,
                      qint64 bandRows);
    std::vector<QImage> slicesWithBand() const;
    // Replaces the newest rows with `current`'s view of them: its `shownRows` rows that end just above its row
    // `endRow` show the image's last rows.
    void redrawNewestRows(const ScrollingFrameRaster& current, qint64 endRow, qint64 shownRows);
    void foldAppendedSlices();
    void compactSlices();
    QImage mergedSlice(const std::vector<QImage>& slices, qint64 height) const;
    QImage allocatedRows(qint64 height) const;

    qint64 m_minimumAppendedRows;
    qint64 m_width;
    // The last appended frame whole, and the part of it that alignment compares against (without the band).
    ScrollingFrameRaster m_previousFrame;
    ScrollingFrameRaster m_previousAnalysed;
    ScrollingRowHashIndex m_previousFrameRowHashIndex;
    // The last appended frame's whole pixel rows, hashed: what its sampled columns do not see.
    std::vector<quint64> m_previousPixelRows;
    // Decided at the first append and kept for the whole capture.
    std::optional<qint64> m_bandRows;
    QImage m_trailingBand;
    // The rows the last append added, held apart from the slices until a later frame shows them again, whose view
    // of them replaces this one: a program may not have drawn them yet when this frame was caught (on a desktop
    // without a compositor, rows it copies up from under another window come out blank until it redraws them).
    QImage m_newestRows;
    std::optional<ScrollingCaptureAlignment> m_previousSuccessfulAlignment;
    std::vector<QImage> m_slices;
    qint64 m_segmentCount = 1;
    qint64 m_totalHeight = 0;
    qint64 m_consecutiveAlignmentFailures = 0;
};
