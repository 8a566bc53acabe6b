#include "Capture/Scrolling/ScrollingMotionJudge.h"

#include "Capture/Scrolling/ScrollingAlignmentSearch.h"
#include "Capture/Scrolling/ScrollingAlignmentVerifier.h"
#include "Capture/Scrolling/ScrollingPixelRowAlignment.h"
#include "Capture/Scrolling/ScrollingViewMotion.h"

#include <algorithm>

namespace {

// Mean signature difference up to which a frame may still show the joined view, a few of its rows changed.
constexpr double sameViewAsJoinedStillness = 1.0;

}  // namespace

ScrollingMotionJudge::ScrollingMotionJudge(const ScrollingFrameRaster& firstFrame, qint64 minimumAppendedRows)
    : m_minimumAppendedRows(minimumAppendedRows)
    , m_joinedFrame(firstFrame.withoutSourceBuffer())
    , m_joinedAnalysed(m_joinedFrame)
    , m_joinedIndex(m_joinedAnalysed.makeRowHashIndex())
{
}

bool ScrollingMotionJudge::allowsExhaustiveSearch(qint64 failures)
{
    return failures < 3 || failures % 4 == 0;
}

bool ScrollingMotionJudge::showsSameView(const ScrollingFrameRaster& current, const ScrollingFrameRaster& earlier,
                                         double signatureLimit)
{
    if (current.stillnessScore(earlier) > signatureLimit)
        return false;
    // Still on the sampled columns is not enough: the view may have moved over content they never touch (lines
    // that differ only between them, scrolled by whole lines). Then many whole rows changed, not a cursor's few.
    const std::optional<qint64> changed = current.changedPixelRows(earlier);
    return changed && *changed * changedRowsDivisorForSameView <= current.height();
}

qint64 ScrollingMotionJudge::fixedTrailingRows(const ScrollingFrameRaster& previous, const ScrollingFrameRaster& current)
{
    if (previous.width() != current.width() || previous.height() != current.height())
        return 0;
    qint64 rows = 0;
    // Whole rows: a line that looks alike on the sampled columns (a numbered line above a pager's prompt) is not
    // fixed.
    while (rows < previous.height() && current.rowEquals(current.height() - 1 - rows, previous, previous.height() - 1 - rows)
           && current.pixelRowHash(current.height() - 1 - rows) == previous.pixelRowHash(previous.height() - 1 - rows))
        ++rows;
    return rows > 0 && previous.height() - rows >= smallestAnalysedHeight ? rows : 0;
}

bool ScrollingMotionJudge::isUnfinishedRedraw(const ScrollingFrameRaster& previous, const ScrollingFrameRaster& current,
                                              qint64 newRows)
{
    if (newRows < 1 || previous.height() != current.height() || previous.width() != current.width())
        return false;
    // The detailed rows at the very bottom, from the last one up: blank rows say nothing either way.
    const auto& rows = current.informativeRows();
    const qint64 firstNew = current.height() - newRows;
    qint64 unchanged = 0;
    for (auto row = rows.rbegin(); row != rows.rend() && *row >= firstNew; ++row) {
        if (!current.rowEquals(*row, previous, *row) || current.pixelRowHash(*row) != previous.pixelRowHash(*row))
            return false;
        if (++unchanged >= unfinishedRedrawRows)
            return true;
    }
    return false;
}

bool ScrollingMotionJudge::mayBeUnfinished(const ScrollingFrameRaster& previous, const ScrollingFrameRaster& current,
                                           qint64 newRows, Frame frame) const
{
    // A line may simply be the same as the one it replaced (the wrapped tail of a log line, a closing brace): in the
    // last frame of a capture, which has stood still since, the bottom rows are drawn whatever they show.
    if (frame != Frame::mayBeDrawing)
        return false;
    return isUnfinishedRedraw(previous, current, newRows)
        || (m_seenAgain && isUnfinishedRedraw(*m_seenAgain, current, newRows));
}

bool ScrollingMotionJudge::repeatsWithin(const ScrollingFrameRaster& frame)
{
    const std::span<const quint64> rows(frame.pixelRowHashes());
    return ScrollingPixelRowAlignment::decide(rows, rows, 0, 1, frame.height() / 2).verdict
        != ScrollingPixelRowAlignment::Verdict::none;
}

ScrollingMotionJudge::Judgement ScrollingMotionJudge::judge(const ScrollingFrameRaster& current,
                                                            const ScrollingFrameRaster& before,
                                                            qint64 minimumAcceptedRows) const
{
    if (showsSameView(current, before, stillnessLimit))
        return {ScrollingMotionVerdict::still(), m_bandRows.value_or(0)};
    return judgeMotion(current, minimumAcceptedRows);
}

ScrollingMotionJudge::Judgement ScrollingMotionJudge::judgeMotion(const ScrollingFrameRaster& current,
                                                                  qint64 minimumAcceptedRows, Frame frame) const
{
    using Verdict = ScrollingMotionVerdict;
    if (current.width() != m_joinedFrame.width())
        return {Verdict::cannotTell(Verdict::Reason::otherWidth), m_bandRows.value_or(0)};
    // Until the first join decides the band, each frame is compared with the band it shows with the first.
    const qint64 band = m_bandRows ? *m_bandRows : fixedTrailingRows(m_joinedFrame, current);
    const bool bandFoundNow = !m_bandRows && band > 0;
    const ScrollingFrameRaster previous = bandFoundNow ? m_joinedFrame.withoutTrailingRows(band) : m_joinedAnalysed;
    const ScrollingRowHashIndex foundIndex = bandFoundNow ? previous.makeRowHashIndex() : ScrollingRowHashIndex();
    const ScrollingRowHashIndex& previousIndex = bandFoundNow ? foundIndex : m_joinedIndex;
    const ScrollingFrameRaster analysed = band > 0 ? current.withoutTrailingRows(band) : current;
    if (current.height() == m_joinedFrame.height() && showsSameView(current, m_joinedFrame, sameViewAsJoinedStillness))
        return {Verdict::unmoved(), band};
    // Rows are only ever added below: a view that went back up is never joined, nor one back where the image
    // ends, whatever the search would find in them.
    switch (ScrollingViewMotion::between(m_joinedFrame.pixelRowHashes(), current.pixelRowHashes(), analysed.height())) {
    case ScrollingViewMotion::Kind::movedDown:
        return {Verdict::movedBack(), band};
    case ScrollingViewMotion::Kind::unmoved:
        return {Verdict::unmoved(), band};
    case ScrollingViewMotion::Kind::undecided:
        break;
    }
    const ScrollingMotionVerdict verdict = locate(previous, previousIndex, analysed, minimumAcceptedRows, frame);
    return {locateAboveChangedRows(verdict, previous, analysed, minimumAcceptedRows, frame), band};
}

qint64 ScrollingMotionJudge::rowsChangedInPlace(const ScrollingFrameRaster& previous,
                                                const ScrollingFrameRaster& current, qint64 distance)
{
    if (previous.width() != current.width() || previous.height() != current.height() || distance < 1)
        return previous.height();
    const auto& rows = previous.informativeRows();
    for (auto row = rows.rbegin(); row != rows.rend() && *row >= distance; ++row) {
        if (previous.pixelRowHash(*row) == current.pixelRowHash(*row - distance))
            return previous.height() - 1 - *row;
    }
    return previous.height();
}

ScrollingMotionVerdict ScrollingMotionJudge::locateAboveChangedRows(const ScrollingMotionVerdict& verdict,
                                                                    const ScrollingFrameRaster& previous,
                                                                    const ScrollingFrameRaster& analysed,
                                                                    qint64 minimumAcceptedRows, Frame frame) const
{
    using Verdict = ScrollingMotionVerdict;
    const bool unjoined = verdict.kind() == Verdict::Kind::cannotTell
        && (verdict.reason() == Verdict::Reason::unverified || verdict.reason() == Verdict::Reason::noOverlap);
    if (!unjoined || previous.height() != analysed.height())
        return verdict;
    const qint64 spare = std::min(analysed.height() / changedInPlaceDivisor, analysed.height() - smallestAnalysedHeight);
    if (spare < 1)
        return verdict;
    const ScrollingFrameRaster previousAbove = previous.withoutTrailingRows(spare);
    const ScrollingFrameRaster currentAbove = analysed.withoutTrailingRows(spare);
    const Verdict above = locate(previousAbove, previousAbove.makeRowHashIndex(), currentAbove, minimumAcceptedRows,
                                 frame);
    if (above.kind() != Verdict::Kind::movedBy)
        return verdict;
    // Only rows that truly changed in place are left out, and no more of them than the rows the search left out:
    // in frames of one height the content moved up by the rows it adds.
    const qint64 changed = rowsChangedInPlace(previous, analysed, above.newRows());
    if (changed < 1 || changed > spare)
        return verdict;
    // The rows left out overlap too: the frame's new rows, the changed ones with them, stay where they are.
    return Verdict::movedBy({above.alignment().leadingInset, above.alignment().overlap + spare}, above.newRows());
}

ScrollingMotionVerdict ScrollingMotionJudge::locate(const ScrollingFrameRaster& previous,
                                                    const ScrollingRowHashIndex& previousIndex,
                                                    const ScrollingFrameRaster& analysed,
                                                    qint64 minimumAcceptedRows, Frame frame) const
{
    using Verdict = ScrollingMotionVerdict;
    const auto candidate = ScrollingAlignmentSearch::bestAlignmentCandidate(
        previous, analysed, previousIndex, m_minimumAppendedRows, m_previousAlignment,
        allowsExhaustiveSearch(m_consecutiveFailures));
    // The sampled columns settle most frames: one distance fits them, clearly better than any other.
    if (candidate && !ScrollingAlignmentVerifier::repeatsAtAnotherDistance(candidate->alignment, previous, analysed)) {
        const qint64 newRows = analysed.height() - (candidate->alignment.leadingInset + candidate->alignment.overlap);
        if (mayBeUnfinished(previous, analysed, newRows, frame))
            return Verdict::cannotTell(Verdict::Reason::redrawing);
        if (ScrollingAlignmentVerifier().trust(candidate->alignment, candidate->score, previous, analysed)
            == ScrollingAlignmentVerifier::Trust::trusted)
            return joinAt(previous, analysed, candidate->alignment, minimumAcceptedRows, frame);
    }
    // Rows that differ only between the sampled columns (numbered lines, log lines, listings sharing long common
    // text) fit them at several distances, or at none the verifier trusts: the whole pixel rows decide, over the
    // distances the search itself may place a frame at (at least one new row, at least the minimum overlap).
    const qint64 inset = candidate ? candidate->alignment.leadingInset : 0;
    const auto bounds = ScrollingAlignmentSearch::Bounds::between(previous, analysed);
    const qint64 nearest = std::max<qint64>(1, previous.height() - analysed.height() + 1);
    const qint64 farthest = previous.height() - inset - bounds.minimumOverlap;
    ScrollingPixelRowAlignment::Decision decision = ScrollingPixelRowAlignment::decide(
        std::span<const quint64>(previous.pixelRowHashes()), std::span<const quint64>(analysed.pixelRowHashes()),
        inset, nearest, farthest);
    // No distance fits the whole rows: the region may hold the view's scrollbar, whose thumb moved unlike the
    // content. The rows within its edges decide then.
    if (decision.verdict == ScrollingPixelRowAlignment::Verdict::none)
        decision = ScrollingPixelRowAlignment::decide(std::span<const quint64>(previous.innerRowHashes()),
                                                      std::span<const quint64>(analysed.innerRowHashes()), inset,
                                                      nearest, farthest);
    switch (decision.verdict) {
    case ScrollingPixelRowAlignment::Verdict::unique:
        return joinAt(previous, analysed, {inset, previous.height() - inset - decision.distance}, minimumAcceptedRows,
                      frame);
    case ScrollingPixelRowAlignment::Verdict::repeats:
        // The pixels repeat at a fixed pitch and line up exactly at several distances: rather than guess one and
        // silently drop or repeat rows, the frame is told apart.
        return Verdict::cannotTell(Verdict::Reason::repeats);
    case ScrollingPixelRowAlignment::Verdict::none:
        break;
    }
    // A join that cannot be verified is never made: an image that stops short is better than one with a seam.
    return Verdict::cannotTell(candidate ? Verdict::Reason::unverified : Verdict::Reason::noOverlap);
}

ScrollingMotionVerdict ScrollingMotionJudge::joinAt(const ScrollingFrameRaster& previous,
                                                    const ScrollingFrameRaster& analysed,
                                                    const ScrollingCaptureAlignment& alignment,
                                                    qint64 minimumAcceptedRows, Frame frame) const
{
    using Verdict = ScrollingMotionVerdict;
    const qint64 newRows = analysed.height() - (alignment.leadingInset + alignment.overlap);
    if (mayBeUnfinished(previous, analysed, newRows, frame))
        return Verdict::cannotTell(Verdict::Reason::redrawing);
    if (newRows < std::max<qint64>(minimumAcceptedRows, 1))
        return Verdict::cannotTell(Verdict::Reason::tooShort);
    return Verdict::movedBy(alignment, newRows);
}

ScrollingMotionJudge::Judgement ScrollingMotionJudge::judgeHeld(const ScrollingFrameRaster& held,
                                                                const ScrollingFrameRaster& next,
                                                                qint64 minimumAcceptedRows) const
{
    const Judgement unfinished{ScrollingMotionVerdict::cannotTell(ScrollingMotionVerdict::Reason::redrawing),
                               m_bandRows.value_or(0)};
    // The finished drawing shows the same view with its bottom rows drawn; a frame that moved on from the held one
    // shows that the held one was finished as it was (its bottom line was the same as the one it replaced).
    if (ScrollingViewMotion::between(held.pixelRowHashes(), next.pixelRowHashes(), held.height())
        == ScrollingViewMotion::Kind::unmoved)
        return unfinished;
    const Judgement judgement = judgeMotion(held, minimumAcceptedRows, Frame::last);
    if (judgement.verdict.kind() != ScrollingMotionVerdict::Kind::movedBy || drewNothingNew(held, judgement))
        return unfinished;
    return judgement;
}

bool ScrollingMotionJudge::drewNothingNew(const ScrollingFrameRaster& current, const Judgement& judgement) const
{
    const qint64 bottom = current.height() - judgement.bandRows;
    if (judgement.verdict.kind() != ScrollingMotionVerdict::Kind::movedBy || current.height() != m_joinedFrame.height())
        return false;
    const auto unchangedFrom = [&](const ScrollingFrameRaster& view) {
        for (qint64 row = bottom - judgement.verdict.newRows(); row < bottom; ++row) {
            if (row < 0 || row >= view.height() || current.pixelRowHash(row) != view.pixelRowHash(row))
                return false;
        }
        return true;
    };
    return unchangedFrom(m_joinedFrame) || (m_seenAgain && unchangedFrom(*m_seenAgain));
}

void ScrollingMotionJudge::seenAgain(const ScrollingFrameRaster& current)
{
    if (current.width() != m_joinedFrame.width() || current.height() != m_joinedFrame.height())
        return;
    const qint64 band = m_bandRows.value_or(0);
    m_seenAgain = band > 0 ? current.withoutTrailingRows(band).withoutSourceBuffer() : current.withoutSourceBuffer();
}

void ScrollingMotionJudge::joined(const ScrollingFrameRaster& current, const ScrollingCaptureAlignment& alignment,
                                  qint64 bandRows)
{
    if (!m_bandRows)
        m_bandRows = bandRows;
    m_joinedFrame = current.withoutSourceBuffer();
    m_joinedAnalysed = bandRows > 0 ? current.withoutTrailingRows(bandRows).withoutSourceBuffer() : m_joinedFrame;
    m_joinedIndex = m_joinedAnalysed.makeRowHashIndex();
    m_seenAgain.reset();
    m_previousAlignment = alignment;
    m_consecutiveFailures = 0;
}
