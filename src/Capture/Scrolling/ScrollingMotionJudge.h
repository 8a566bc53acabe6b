#pragma once

#include "Capture/Scrolling/ScrollingCaptureAlignment.h"
#include "Capture/Scrolling/ScrollingFrameRaster.h"
#include "Capture/Scrolling/ScrollingMotionVerdict.h"
#include "Capture/Scrolling/ScrollingRowHashIndex.h"

#include <optional>
#include <span>

// Tells, for each new frame of a scrolling capture, how the view moved since the frame the image last joined:
// one verdict per frame, from that frame's raster alone (its row signatures and whole-row hashes, each made once).
//
// The sampled columns settle most frames: one distance fits them, clearly better than any other, and the verifier
// trusts it. Where they cannot decide (lines that differ only between the sampled columns fit at several
// distances, or at none trusted), whole pixel rows do. A view that went back up, or that is still the one the
// image ends with, is told before any search: rows are only ever added below.
//
// Rows at the bottom of the region that stay put while the content above them scrolls (a pager's prompt, a status
// bar) are a fixed trailing band: found at the first join, left out of every comparison after it. A row there that
// changes in place while the rest scrolls (the prompt's file name giving way to ":", a line number counting on) is a
// band too: where it keeps a frame from lining up, the rows above it decide.
class ScrollingMotionJudge
{
public:
    struct Judgement
    {
        ScrollingMotionVerdict verdict = ScrollingMotionVerdict::still();
        // The fixed band the verdict left out (decided at the first join, until then the one this frame shows).
        qint64 bandRows = 0;
    };

    // Whether the program may still be drawing the frame, or it is the last of the capture and has stood still.
    enum class Frame { mayBeDrawing, last };

    ScrollingMotionJudge(const ScrollingFrameRaster& firstFrame, qint64 minimumAppendedRows);

    // `current` as it follows `before` (the frame just before it) and the joined view. Frames that move the view
    // on by fewer than `minimumAcceptedRows` rows are `tooShort`.
    Judgement judge(const ScrollingFrameRaster& current, const ScrollingFrameRaster& before,
                    qint64 minimumAcceptedRows) const;
    // The same without the stillness test.
    Judgement judgeMotion(const ScrollingFrameRaster& current, qint64 minimumAcceptedRows,
                          Frame frame = Frame::mayBeDrawing) const;

    // `held`, a frame judged `redrawing`, as the frame after it (`next`) shows what became of it: `movedBy` where the
    // view moved on from it and it drew rows of its own (it was finished as it stood, its new lines the same as the
    // ones they replaced); `redrawing` still where `next` shows its view again, drawn since, or where not a line of
    // it was drawn (caught before the program drew, whatever came after it).
    Judgement judgeHeld(const ScrollingFrameRaster& held, const ScrollingFrameRaster& next,
                        qint64 minimumAcceptedRows) const;
    // `current` was joined at `alignment`: it is the view the image ends with now.
    void joined(const ScrollingFrameRaster& current, const ScrollingCaptureAlignment& alignment, qint64 bandRows);
    // `current` shows the joined view, drawn since (rows caught half drawn are finished now). A frame caught while
    // the program has copied its lines up but not drawn the new ones yet still shows at its bottom what this view
    // shows there, which the joined frame may not: both tell such a frame until the next join.
    void seenAgain(const ScrollingFrameRaster& current);
    // A moving frame could not be joined.
    void noteRefused() { ++m_consecutiveFailures; }

    qint64 minimumAppendedRows() const { return m_minimumAppendedRows; }
    const ScrollingFrameRaster& joinedFrame() const { return m_joinedFrame; }
    // The joined frame without its fixed band: the rows comparisons use.
    qint64 joinedAnalysedHeight() const { return m_joinedAnalysed.height(); }
    std::optional<qint64> bandRows() const { return m_bandRows; }
    qint64 consecutiveAlignmentFailures() const { return m_consecutiveFailures; }
    const std::optional<ScrollingCaptureAlignment>& previousSuccessfulAlignment() const { return m_previousAlignment; }

    // Mean signature difference up to which a frame counts as still; and of a frame that looks still on its
    // sampled columns, the share of whole pixel rows that may differ (a blinking cursor, a clock) while it still
    // shows the same view.
    static constexpr double stillnessLimit = 0.02;
    static constexpr qint64 changedRowsDivisorForSameView = 8;
    // Whether `current` shows the same view as `earlier`: nearly the same signatures and few whole rows changed.
    static bool showsSameView(const ScrollingFrameRaster& current, const ScrollingFrameRaster& earlier,
                              double signatureLimit);

    // Whether `current` may have been caught while the program was still redrawing: the rows that should have come
    // into view at the bottom are still, row for row and whole, what the previous frame showed there (a terminal
    // that has moved its lines up but not drawn the new ones yet). A line that is the same as the one it replaced
    // looks so too: only a later frame tells the two apart.
    static bool isUnfinishedRedraw(const ScrollingFrameRaster& previous, const ScrollingFrameRaster& current,
                                   qint64 newRows);
    static constexpr qint64 unfinishedRedrawRows = 3;
    // Whether the exhaustive search may run after `failures` refused frames in a row.
    static bool allowsExhaustiveSearch(qint64 failures);
    // The fixed trailing band between two frames of one region: their identical bottom rows (whole rows), when at
    // least `smallestAnalysedHeight` rows above them remain; 0 otherwise.
    static qint64 fixedTrailingRows(const ScrollingFrameRaster& previous, const ScrollingFrameRaster& current);
    static constexpr qint64 smallestAnalysedHeight = 48;
    // Of the rows compared, the share (1 / this) at the bottom that may have changed in place.
    static constexpr qint64 changedInPlaceDivisor = 4;
    // How many bottom rows of `previous` changed in place when the content moved up by `distance` rows in
    // `current`: those below the lowest detailed row that shows again, whole, `distance` rows higher. The whole
    // height when none does.
    static qint64 rowsChangedInPlace(const ScrollingFrameRaster& previous, const ScrollingFrameRaster& current,
                                     qint64 distance);
    // Whether nearly every detailed row of `frame` shows again a fixed number of rows further down it: content
    // that repeats at a pitch shorter than half the region.
    static bool repeatsWithin(const ScrollingFrameRaster& frame);

private:
    // Whether every row `judgement` (a `movedBy` of `current`) would add still shows, whole and in place, what the
    // joined view shows there: nothing new was drawn at all.
    bool drewNothingNew(const ScrollingFrameRaster& current, const Judgement& judgement) const;
    bool mayBeUnfinished(const ScrollingFrameRaster& previous, const ScrollingFrameRaster& current, qint64 newRows,
                         Frame frame) const;
    ScrollingMotionVerdict locate(const ScrollingFrameRaster& previous, const ScrollingRowHashIndex& previousIndex,
                                  const ScrollingFrameRaster& analysed, qint64 minimumAcceptedRows, Frame frame) const;
    // `verdict`, or where the frame could not be lined up because of rows that changed in place at its bottom, the
    // join the rows above them show.
    ScrollingMotionVerdict locateAboveChangedRows(const ScrollingMotionVerdict& verdict,
                                                  const ScrollingFrameRaster& previous,
                                                  const ScrollingFrameRaster& analysed, qint64 minimumAcceptedRows,
                                                  Frame frame) const;
    ScrollingMotionVerdict joinAt(const ScrollingFrameRaster& previous, const ScrollingFrameRaster& analysed,
                                  const ScrollingCaptureAlignment& alignment, qint64 minimumAcceptedRows,
                                  Frame frame) const;

    qint64 m_minimumAppendedRows;
    // The last joined frame whole, and the part of it that comparisons use (without the band), with its index.
    ScrollingFrameRaster m_joinedFrame;
    ScrollingFrameRaster m_joinedAnalysed;
    ScrollingRowHashIndex m_joinedIndex;
    std::optional<qint64> m_bandRows;
    // The latest view of the joined frame's place since the join, without the band (seenAgain).
    std::optional<ScrollingFrameRaster> m_seenAgain;
    std::optional<ScrollingCaptureAlignment> m_previousAlignment;
    qint64 m_consecutiveFailures = 0;
};
