#pragma once

#include "Capture/Scrolling/ScrollingCaptureAlignment.h"
#include "Capture/Scrolling/ScrollingCapturePreviewSource.h"
#include "Capture/Scrolling/ScrollingFrameRaster.h"
#include "Capture/Scrolling/ScrollingMotionJudge.h"

#include <QImage>

#include <optional>
#include <vector>

// Builds the tall image of a scrolling capture: acts on the judge's verdict on every new frame (appends the rows a
// view that moved on shows below the image, redraws the newest rows from a view that shows them again), and keeps
// the image as RGBA8 slices that are merged by plain row copies from time to time (24 pending slices fold into one
// segment, 24 segments compact into one image).
//
// Rows at the bottom of the region that stay put while the content above them scrolls (a footer, a status bar,
// a horizontal scrollbar, or the part of a region drawn larger than the scrolling view) are a fixed trailing
// band: the judge finds it at the first append; it is left out of every appended slice and kept once, from the
// latest appended frame, at the end of the image.
class ScrollingImageStitcher
{
public:
    static constexpr qint64 rowLimit = 60000;
    static constexpr qint64 foldThreshold = 24;
    static constexpr qint64 compactThreshold = 24;
    static constexpr qint64 smallestMinimumAppendedRows = 8;
    // The newest rows a frame shows this close above the rows it appends stay open for the next frame's view: a
    // program that scrolls by part of a line redraws the line cut by the rows that came into view, and a frame may
    // be caught before it has.
    static constexpr qint64 openRowsAboveNewOnes = 24;

    // Throws the capture error of the first frame's image.
    ScrollingImageStitcher(const ScrollingFrameRaster& firstRaster, qint64 minimumAppendedRows);

    // Judges `current` against the image's end (without the stillness test) and acts on the verdict: the rows it
    // appended.
    qint64 offer(const ScrollingFrameRaster& current, qint64 minimumAcceptedRows);
    // Acts on the judge's `judgement` of `current`: the rows it appended (none once the image is full).
    qint64 take(const ScrollingMotionJudge::Judgement& judgement, const ScrollingFrameRaster& current);
    // The image holds rowLimit rows or more: it takes no more.
    bool isFull() const { return m_totalHeight >= rowLimit; }
    // Whether `current` shows what the stitched image ends with, after appending its rows when it continues the
    // image by at least one row. For the last frame of a capture: false means the view has moved on to content
    // that could not be joined to the image.
    bool settleOnFinalFrame(const ScrollingFrameRaster& current);
    const ScrollingMotionJudge& judge() const { return m_judge; }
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
    qint64 consecutiveAlignmentFailures() const { return m_judge.consecutiveAlignmentFailures(); }
    qint64 trailingBandHeight() const { return m_trailingBand.isNull() ? 0 : m_trailingBand.height(); }
    const std::optional<ScrollingCaptureAlignment>& previousSuccessfulAlignment() const
    {
        return m_judge.previousSuccessfulAlignment();
    }
    static bool allowsExhaustiveSearch(qint64 failures) { return ScrollingMotionJudge::allowsExhaustiveSearch(failures); }

private:
    void commitAppend(const ScrollingMotionVerdict& verdict, const ScrollingFrameRaster& current, qint64 bandRows);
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
    ScrollingMotionJudge m_judge;
    QImage m_trailingBand;
    // The rows the last append added, held apart from the slices until a later frame shows them again, whose view
    // of them replaces this one: a program may not have drawn them yet when this frame was caught (on a desktop
    // without a compositor, rows it copies up from under another window come out blank until it redraws them).
    // The first append redraws the first frame's rows the same way. The rows the redrawing frame shows just above
    // its own new ones (openRowsAboveNewOnes) stay with them, for the frame after it to redraw again.
    QImage m_newestRows;
    std::vector<QImage> m_slices;
    qint64 m_segmentCount = 1;
    qint64 m_totalHeight = 0;
};
