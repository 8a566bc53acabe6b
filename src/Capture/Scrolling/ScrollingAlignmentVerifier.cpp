/*
 * Gathers evidence against a scroll alignment before its rows are joined. Control runs through
 * trust(): first the alignment's own score and its near neighbours, then overlaps further off with
 * the same inset, then those far overlaps again, judged per band of the row signature. The first
 * stage that objects settles the verdict. Scores measure difference, so lower is better. The
 * repetition test stands apart from that chain: it counts rows that are exactly equal at other
 * scroll distances instead of scoring overlaps.
 */
#include "Capture/Scrolling/ScrollingAlignmentVerifier.h"

#include "Capture/Scrolling/ScrollingAlignmentSearch.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// Serves both as the mark of an alignment that could not be measured and, since lower is better,
// as the neutral start for a running minimum.
constexpr double unusable = ScrollingFrameRaster::unusableScore;

struct BandRange
{
    qint64 start;
    qint64 end;
};

// Splits a signature into adjoining half-open byte ranges cut only at multiples of 3, so no
// three-byte sample is shared by two bands. Multiplying before dividing spreads the remainder: 30
// bytes in 4 bands are 10 samples, cut at samples 0, 2, 5, 7 and 10, giving bytes 0-6, 6-15, 15-21
// and 21-30. Bytes after the last whole sample belong to no band.
std::vector<BandRange> bandRanges(qint64 signatureLength, int bandCount)
{
    const qint64 samples = signatureLength / 3;
    std::vector<BandRange> bands;
    for (qint64 b = 0; b < bandCount; ++b)
        bands.push_back({3 * (b * samples / bandCount), 3 * ((b + 1) * samples / bandCount)});
    return bands;
}

// Exact matches of the previous frame's detailed rows [firstRow, endRow) (indexes into its informative rows)
// against the current frame `distance` rows higher; rows that fall outside the current frame are not compared.
// Stops as soon as more than `allowedMisses` rows have missed.
struct ExactMatches
{
    qint64 compared = 0;
    qint64 matched = 0;
};

ExactMatches exactMatches(const ScrollingFrameRaster& previous, const ScrollingFrameRaster& current, qint64 firstRow,
                          qint64 endRow, qint64 distance, qint64 allowedMisses)
{
    ExactMatches result;
    const auto& rows = previous.informativeRows();
    for (qint64 k = firstRow; k < endRow; ++k) {
        const qint64 row = rows[std::size_t(k)];
        const qint64 currentRow = row - distance;
        if (currentRow < 0 || currentRow >= current.height())
            continue;
        ++result.compared;
        if (previous.rowEquals(row, current, currentRow))
            ++result.matched;
        else if (result.compared - result.matched > allowedMisses)
            break;
    }
    return result;
}

}  // namespace

bool ScrollingAlignmentVerifier::repeatsAtAnotherDistance(const ScrollingCaptureAlignment& alignment,
                                                          const ScrollingFrameRaster& previousFrame,
                                                          const ScrollingFrameRaster& currentFrame)
{
    const qint64 previousHeight = previousFrame.height();
    if (alignment.overlap < 1 || alignment.overlap > previousHeight || previousFrame.signatureLength() < 1)
        return false;
    const auto& prefix = previousFrame.informativeRowPrefix();
    // The prefix turns row numbers into indexes into the informative rows, so firstRow to endRow
    // covers just the detailed rows among the last `overlap` rows of the previous frame.
    const qint64 firstRow = prefix[std::size_t(previousHeight - alignment.overlap)];
    const qint64 endRow = prefix[std::size_t(previousHeight)];
    if (endRow - firstRow < ScrollingAlignmentSearch::minimumUsableRows)
        return false;
    // Row r of the previous frame shows in row r - distance of the current one.
    const qint64 distance = previousHeight - alignment.overlap - alignment.leadingInset;
    // The miss budget equals the number of rows, so this count never stops early and the share
    // taken from it is exact.
    const ExactMatches own = exactMatches(previousFrame, currentFrame, firstRow, endRow, distance, endRow - firstRow);
    if (own.compared < ScrollingAlignmentSearch::minimumUsableRows
        || double(own.matched) < exactMatchShare * double(own.compared))
        return false;
    const double ownShare = double(own.matched) / double(own.compared);
    // A rival must compare at least half as many rows as the alignment did, and never under 8;
    // otherwise a few rows meeting at the frame's edge could pass as a repetition.
    const qint64 fewestCompared = std::max<qint64>(ScrollingAlignmentSearch::minimumUsableRows, own.compared / 2);
    // These are the distances at which the two frames share at least one row; negative ones stand
    // for content that moved the other way.
    for (qint64 other = 1 - currentFrame.height(); other < previousHeight; ++other) {
        if (other == distance)
            continue;
        // A miss budget that a repetition as good as the alignment itself can never exceed.
        const qint64 allowedMisses = qint64((1.0 - ownShare) * double(own.compared)) + 1;
        // With 95 of 100 rows matched the budget is 5 + 1 = 6. A rival cut off at its 7th miss
        // within those 100 rows reaches a share of 0.93 at best, so its partial count still fails
        // the test below.
        const ExactMatches rival = exactMatches(previousFrame, currentFrame, firstRow, endRow, other, allowedMisses);
        if (rival.compared >= fewestCompared && double(rival.matched) >= ownShare * double(rival.compared))
            return true;
    }
    return false;
}

std::vector<qint64> ScrollingAlignmentVerifier::competingOverlaps(qint64 around, qint64 minimumOverlap,
                                                                  qint64 maximumOverlap)
{
    std::vector<qint64> overlaps;
    if (maximumOverlap - minimumOverlap < 1)
        return overlaps;
    // The distance kept clear around the alignment is an eighth of the range, but at least 24
    // rows. For overlaps 100 to 500 around 300 it is 50, leaving 100-250 and 350-500. A short
    // range can leave no competitors at all, which callers must handle.
    const qint64 separation = std::max<qint64>(maximumOverlap - minimumOverlap, 192) / 8;
    for (qint64 overlap = minimumOverlap; overlap <= maximumOverlap; ++overlap) {
        if (std::abs(overlap - around) >= separation)
            overlaps.push_back(overlap);
    }
    return overlaps;
}

bool ScrollingAlignmentVerifier::isOffTarget(const ScrollingCaptureAlignment& alignment, double score,
                                             const ScrollingFrameRaster& previousFrame,
                                             const ScrollingFrameRaster& currentFrame) const
{
    // An unmeasurable alignment is left to the competitor sweep, which finds it ambiguous.
    if (!(score < unusable))
        return false;
    if (score > ScrollingAlignmentSearch::acceptanceScore)
        return true;
    const auto bounds = ScrollingAlignmentSearch::Bounds::between(previousFrame, currentFrame);
    const qint64 minimum = bounds.minimumOverlap;
    const qint64 maximum = bounds.largestOverlap(alignment.leadingInset);
    if (minimum >= maximum)
        return false;
    // The overlaps the competitor sweep leaves out: those closer than its separation.
    const qint64 separation = std::max<qint64>(maximum - minimum, 192) / 8;
    // A neighbour has to beat the score by more than the margin: at 5.0 with the default 1.5, a
    // neighbour scoring 3.4 contradicts and one at 3.5 does not. A score below the margin leaves
    // no room for that, so the sweep is skipped.
    const double better = score - nearbyImprovementMargin;
    if (!(better >= 0.0))
        return false;
    for (qint64 distance = 1; distance < separation; ++distance) {
        for (const qint64 overlap : {alignment.overlap - distance, alignment.overlap + distance}) {
            if (overlap < minimum || overlap > maximum)
                continue;
            if (ScrollingAlignmentSearch::score(previousFrame, currentFrame, {alignment.leadingInset, overlap}, better)
                < better)
                return true;
        }
    }
    return false;
}

ScrollingAlignmentVerifier::Trust ScrollingAlignmentVerifier::trust(const ScrollingCaptureAlignment& alignment,
                                                                    double score,
                                                                    const ScrollingFrameRaster& previousFrame,
                                                                    const ScrollingFrameRaster& currentFrame) const
{
    // Runs first so that a misplaced alignment is reported as contradicted, even where a far
    // overlap would also have made it ambiguous.
    if (isOffTarget(alignment, score, previousFrame, currentFrame))
        return Trust::contradicted;
    const auto bounds = ScrollingAlignmentSearch::Bounds::between(previousFrame, currentFrame);
    const qint64 minimum = bounds.minimumOverlap;
    const qint64 maximum = bounds.largestOverlap(alignment.leadingInset);
    if (minimum < maximum) {
        const std::vector<qint64> competitors = competingOverlaps(alignment.overlap, minimum, maximum);
        // A competitor needs only to come close, not to win: for a score of 3.0 the ceiling is
        // 4.5, and a competitor at exactly 4.5 already makes the alignment ambiguous.
        const double ceiling = score + ambiguityMargin;
        // Without competitors nothing can rival a measured score, so only an unmeasurable one is
        // ambiguous here.
        if (competitors.empty()) {
            if (!(ceiling < unusable))
                return Trust::ambiguous;
        } else {
            double lowest = unusable;
            for (const qint64 overlap : competitors) {
                lowest = std::min(lowest, ScrollingAlignmentSearch::score(previousFrame, currentFrame,
                                                                          {alignment.leadingInset, overlap}, ceiling));
                if (lowest <= ceiling)
                    return Trust::ambiguous;
            }
        }
    }
    return bandsContradict(alignment, previousFrame, currentFrame) ? Trust::contradicted : Trust::trusted;
}

// Looks for a band that the score over the whole signature can hide: one that fits poorly at this
// overlap yet well at another, while the remaining bands keep the total low.
bool ScrollingAlignmentVerifier::bandsContradict(const ScrollingCaptureAlignment& alignment,
                                                 const ScrollingFrameRaster& previousFrame,
                                                 const ScrollingFrameRaster& currentFrame) const
{
    if (previousFrame.signatureLength() < 3)
        return false;
    const std::vector<BandRange> bands = bandRanges(previousFrame.signatureLength(), bandCount);
    std::vector<double> own;
    for (const BandRange& band : bands) {
        // Measured without a limit, because the real value is needed for the comparison at the
        // end; competitors may stop at bandMatchCeiling, since anything above it is ignored.
        const auto score = ScrollingAlignmentSearch::scoreBytes(previousFrame, currentFrame, alignment, band.start,
                                                                band.end, unusable);
        if (!score)
            return false;  // the alignment itself cannot be measured: nothing to contradict
        own.push_back(*score);
    }
    const auto bounds = ScrollingAlignmentSearch::Bounds::between(previousFrame, currentFrame);
    const qint64 minimum = bounds.minimumOverlap;
    const qint64 maximum = bounds.largestOverlap(alignment.leadingInset);
    if (minimum >= maximum)
        return false;
    // Each band keeps its own minimum, so the best overlaps of two bands may differ. With no
    // competitors the values stay unusable and nothing is contradicted.
    std::vector<double> lowest(bands.size(), unusable);
    for (const qint64 overlap : competingOverlaps(alignment.overlap, minimum, maximum)) {
        for (std::size_t b = 0; b < bands.size(); ++b) {
            const auto score = ScrollingAlignmentSearch::scoreBytes(previousFrame, currentFrame,
                                                                    {alignment.leadingInset, overlap}, bands[b].start,
                                                                    bands[b].end, bandMatchCeiling);
            if (!score)
                break;  // a competitor that cannot be measured contributes nothing
            lowest[b] = std::min(lowest[b], *score);
        }
    }
    for (std::size_t b = 0; b < bands.size(); ++b) {
        // Both conditions are needed: the other overlap must fit well in itself and be clearly
        // better. With the defaults, a lowest of 4.5 contradicts an own score of 9.0 (above 8.5)
        // but not one of 8.0.
        if (lowest[b] <= bandMatchCeiling && own[b] > lowest[b] + bandContradictionMargin)
            return true;
    }
    return false;
}
