/*
 * Finds how a scrolled frame lies against the previous one, as a leading inset and an overlap: the
 * last overlap rows of the previous frame are compared with the rows of the current frame that
 * start at the inset. A lower score is a better match. bestAlignmentCandidate tries displacements
 * voted for by matching rows, then the surroundings of a preferred alignment, then, if allowed, a
 * coarse grid that is refined around its best pair. Bounds, computed once per pair of frames,
 * limits these stages.
 */
#include "Capture/Scrolling/ScrollingAlignmentSearch.h"

#include <algorithm>

namespace {

using Candidate = ScrollingCaptureAlignmentCandidate;

void keepBetter(std::optional<Candidate>& best, const Candidate& candidate)
{
    if (!best || candidate.isBetterThan(*best))
        best = candidate;
}

// The range is cut to 0..largest: centre 3, radius 8 and largest 160 give 0 to 11. A centre more
// than radius above largest gives an empty list, and the search over it then finds nothing.
std::vector<qint64> insetRange(qint64 center, qint64 radius, qint64 largest)
{
    std::vector<qint64> insets;
    for (qint64 inset = std::max<qint64>(center - radius, 0); inset <= std::min(center + radius, largest); ++inset)
        insets.push_back(inset);
    return insets;
}

}  // namespace

ScrollingAlignmentSearch::Bounds ScrollingAlignmentSearch::Bounds::between(const ScrollingFrameRaster& previous,
                                                                           const ScrollingFrameRaster& current)
{
    Bounds bounds;
    bounds.previousHeight = previous.height();
    bounds.currentHeight = current.height();
    // An eighth of the shorter frame, but at least 32 rows: 800 rows need 100, 200 rows need 32.
    bounds.minimumOverlap = std::max<qint64>(std::min(previous.height(), current.height()), 256) / 8;
    bounds.largestLeadingInset = std::min<qint64>(current.height() / 4, 160);
    return bounds;
}

// The 1 taken off leaves at least one row of the current frame below the overlap: two frames of
// 800 rows at inset 40 allow 759. The result can be less than minimumOverlap; overlapSequence then
// returns an empty list.
qint64 ScrollingAlignmentSearch::Bounds::largestOverlap(qint64 inset) const
{
    return std::min(currentHeight - inset, previousHeight) - 1;
}

std::optional<double> ScrollingAlignmentSearch::scoreBytes(const ScrollingFrameRaster& previous,
                                                           const ScrollingFrameRaster& current,
                                                           const ScrollingCaptureAlignment& alignment,
                                                           qint64 byteStart, qint64 byteEnd, double scoreLimit)
{
    const qint64 inset = alignment.leadingInset;
    const qint64 overlap = alignment.overlap;
    // These checks keep both row ranges inside their frames and the signatures equally long. An
    // empty result means that the pair cannot be measured, which differs from a bad score.
    if (overlap < 1 || previous.signatureLength() < 1 || previous.signatureLength() != current.signatureLength()
        || previous.height() - overlap < 0 || inset < 0 || inset + overlap > current.height())
        return std::nullopt;
    const auto& prefix = previous.informativeRowPrefix();
    // The prefix counts informative rows, so the difference of two entries is the number of them
    // within the overlap, and first is the position of the earliest one in informativeRows.
    const qint64 first = prefix[std::size_t(previous.height() - overlap)];
    const qint64 usable = prefix[std::size_t(previous.height())] - first;
    if (usable < minimumUsableRows)
        return std::nullopt;
    ScrollingFrameRaster::RowSampling sampling;
    sampling.signaturesA = previous.signatures();
    sampling.signaturesB = current.signatures();
    sampling.candidateRows = previous.informativeRows().data();
    sampling.firstUsable = first;
    sampling.usableCount = usable;
    sampling.rowsToSample = std::min(usable, sampledRows);
    // Maps a row of the previous frame to its partner in the current one: with 1000 previous rows,
    // overlap 700 and inset 50, row 300 pairs with row 50, an offset of -250.
    sampling.rowOffset = inset - (previous.height() - overlap);
    sampling.stride = previous.signatureLength();
    return ScrollingFrameRaster::trimmedRowDifference(sampling, byteStart, byteEnd, scoreLimit);
}

double ScrollingAlignmentSearch::score(const ScrollingFrameRaster& previous, const ScrollingFrameRaster& current,
                                       const ScrollingCaptureAlignment& alignment, double scoreLimit)
{
    return scoreBytes(previous, current, alignment, 0, previous.signatureLength(), scoreLimit)
        .value_or(ScrollingFrameRaster::unusableScore);
}

bool ScrollingAlignmentSearch::isDecisiveVote(qint64 topVotes, qint64 secondVotes)
{
    // The winner needs at least twice the runner-up's votes besides the minimum: 40 against 20
    // passes this half of the test, 40 against 21 does not.
    return topVotes >= decisiveMinimumVotes && topVotes >= 2 * secondVotes;
}

std::optional<ScrollingAlignmentSearch::VotedCandidate>
ScrollingAlignmentSearch::bestVotedDeltaCandidate(const ScrollingFrameRaster& previous,
                                                  const ScrollingFrameRaster& current,
                                                  const ScrollingRowHashIndex& previousRowHashIndex,
                                                  qint64 minimumAppendedRows, const Bounds& bounds)
{
    // The first two entries are read below as winner and runner-up, so this list has to come with
    // the most votes first.
    const std::vector<ScrollingExactScrollDelta> deltas = previous.exactForwardScrollDeltas(
        current, minimumAppendedRows, std::min(previous.height(), current.height()) - bounds.minimumOverlap,
        &previousRowHashIndex);
    if (deltas.empty())
        return std::nullopt;
    const auto alignmentFor = [&](const ScrollingExactScrollDelta& delta) -> std::optional<ScrollingCaptureAlignment> {
        const qint64 inset = std::min(bounds.largestLeadingInset, std::max<qint64>(0, delta.firstMatchedRow));
        // With 800 rows in each frame, first matched row 50 and delta 200, the inset is 50 and the
        // overlap 550: previous row 250 then meets current row 50.
        const qint64 overlap = current.height() - inset - delta.delta;
        if (overlap < bounds.minimumOverlap || overlap > previous.height() || inset + overlap > current.height())
            return std::nullopt;
        return ScrollingCaptureAlignment{inset, overlap};
    };

    const qint64 secondVotes = deltas.size() > 1 ? deltas[1].votes : 0;
    // A decisive winner whose alignment does not fit the bounds falls through to the loop, where
    // the next deltas still get their chance.
    if (isDecisiveVote(deltas[0].votes, secondVotes)) {
        if (const auto alignment = alignmentFor(deltas[0]))
            return VotedCandidate{{*alignment, score(previous, current, *alignment)}, true};
    }
    std::optional<Candidate> best;
    const std::size_t examined = std::min<std::size_t>(deltas.size(), votedDeltasExamined);
    for (std::size_t k = 0; k < examined; ++k) {
        if (const auto alignment = alignmentFor(deltas[k]))
            keepBetter(best, {*alignment, score(previous, current, *alignment)});
    }
    if (!best)
        return std::nullopt;
    return VotedCandidate{*best, false};
}

std::vector<qint64> ScrollingAlignmentSearch::overlapSequence(const std::vector<qint64>& centers,
                                                              std::optional<qint64> radius, qint64 minimumOverlap,
                                                              qint64 maximumOverlap, qint64 step)
{
    std::vector<qint64> overlaps;
    if (maximumOverlap < minimumOverlap)
        return overlaps;
    // A step of 0 or less would keep the loops below from ending.
    step = std::max<qint64>(step, 1);
    if (centers.empty() || !radius) {
        for (qint64 overlap = maximumOverlap; overlap >= minimumOverlap; overlap -= step)
            overlaps.push_back(overlap);
        return overlaps;
    }
    // Each window starts at its upper end and goes down by step, so the centre itself may be
    // skipped: centre 500, radius 48, step 8 and a maximum of 520 give 520, 512 and so on to 456.
    // Windows of several centres can share values, hence the sort and the removal of duplicates.
    for (const qint64 center : centers) {
        const qint64 low = std::max(minimumOverlap, center - *radius);
        for (qint64 overlap = std::min(maximumOverlap, center + *radius); overlap >= low; overlap -= step)
            overlaps.push_back(overlap);
    }
    std::sort(overlaps.begin(), overlaps.end(), std::greater<>());
    overlaps.erase(std::unique(overlaps.begin(), overlaps.end()), overlaps.end());
    return overlaps;
}

std::vector<qint64> ScrollingAlignmentSearch::deduplicatedSortedInsets(std::vector<qint64> insets, qint64 maxValue)
{
    // Values out of range are moved to the nearest limit, not dropped, which can create
    // duplicates.
    for (qint64& inset : insets)
        inset = std::clamp<qint64>(inset, 0, std::max<qint64>(maxValue, 0));
    std::sort(insets.begin(), insets.end());
    insets.erase(std::unique(insets.begin(), insets.end()), insets.end());
    return insets;
}

std::optional<ScrollingCaptureAlignmentCandidate> ScrollingAlignmentSearch::searchBestAlignmentCandidate(
    const ScrollingFrameRaster& previous, const ScrollingFrameRaster& current, const Bounds& bounds,
    const std::vector<qint64>& leadingInsets, qint64 overlapStep, const std::vector<qint64>& overlapCenters,
    std::optional<qint64> overlapRadius)
{
    std::optional<Candidate> best;
    for (const qint64 inset : leadingInsets) {
        // The largest overlap shrinks as the inset grows, so the sequence is built anew for each
        // inset.
        const std::vector<qint64> overlaps = overlapSequence(overlapCenters, overlapRadius, bounds.minimumOverlap,
                                                             bounds.largestOverlap(inset), overlapStep);
        for (const qint64 overlap : overlaps) {
            const ScrollingCaptureAlignment alignment{inset, overlap};
            // A pair that is certain to lose stops being measured; its partial score can never win.
            const double limit = best ? best->score : ScrollingFrameRaster::unusableScore;
            keepBetter(best, {alignment, score(previous, current, alignment, limit)});
        }
    }
    return best;
}

std::optional<ScrollingCaptureAlignmentCandidate> ScrollingAlignmentSearch::bestAlignmentCandidate(
    const ScrollingFrameRaster& previous, const ScrollingFrameRaster& current,
    const ScrollingRowHashIndex& previousRowHashIndex, qint64 minimumAppendedRows,
    const std::optional<ScrollingCaptureAlignment>& preferredAlignment, bool allowExhaustiveSearch)
{
    const Bounds bounds = Bounds::between(previous, current);
    const auto accepted = [](const std::optional<Candidate>& candidate) {
        return candidate && candidate->score <= acceptanceScore;
    };

    if (const auto voted = bestVotedDeltaCandidate(previous, current, previousRowHashIndex, minimumAppendedRows,
                                                   bounds)) {
        // A decisive vote is returned whatever its score; any other voted candidate must meet
        // acceptanceScore or the search goes on.
        if (voted->isDecisive || voted->candidate.score <= acceptanceScore)
            return voted->candidate;
    }

    if (preferredAlignment) {
        // The overlap window is three times minimumAppendedRows but at least 48 rows to each side:
        // 10 gives 48, 30 gives 90. Both directions are searched row by row.
        const qint64 radius = std::clamp<qint64>(bounds.largestLeadingInset, 8, 12);
        const auto local = searchBestAlignmentCandidate(
            previous, current, bounds,
            insetRange(preferredAlignment->leadingInset, radius, bounds.largestLeadingInset), 1,
            {preferredAlignment->overlap}, std::max<qint64>(3 * minimumAppendedRows, 48));
        if (accepted(local))
            return local;
    }

    if (!allowExhaustiveSearch)
        return std::nullopt;

    const qint64 insetStep = current.height() > 99 ? 4 : 2;
    std::vector<qint64> insets;
    for (qint64 inset = 0; inset <= bounds.largestLeadingInset; inset += insetStep)
        insets.push_back(inset);
    insets = deduplicatedSortedInsets(std::move(insets), bounds.largestLeadingInset);
    const qint64 shorter = std::min(previous.height(), current.height());
    // The step grows with the frames to limit the number of pairs: 1280 rows give a step of 20, so
    // 56 overlaps at inset 0.
    const qint64 overlapStep = shorter < 576 ? 8 : shorter / 64;
    const auto coarse = searchBestAlignmentCandidate(previous, current, bounds, insets, overlapStep);
    // The coarse score is not held against acceptanceScore, because the grid can miss the best
    // pair by a few rows; it only has to point to the right area.
    if (!coarse)
        return std::nullopt;

    const ScrollingCaptureAlignment found = coarse->alignment;
    const qint64 refinementUnit = std::max<qint64>(overlapStep, 8);
    // The second, wider pass runs only if the first is not accepted. With an overlap step of 20
    // they cover 60 and then 120 rows around the coarse overlap, and 8 and then 16 around its
    // inset.
    for (const auto& [insetRadius, overlapRadiusFactor] : {std::pair<qint64, qint64>{8, 3}, {16, 6}}) {
        const auto refined = searchBestAlignmentCandidate(
            previous, current, bounds, insetRange(found.leadingInset, insetRadius, bounds.largestLeadingInset), 1,
            {found.overlap}, overlapRadiusFactor * refinementUnit);
        if (accepted(refined))
            return refined;
    }
    return std::nullopt;
}
