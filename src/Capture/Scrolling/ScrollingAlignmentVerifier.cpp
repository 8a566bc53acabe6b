#include "Capture/Scrolling/ScrollingAlignmentVerifier.h"

#include "Capture/Scrolling/ScrollingAlignmentSearch.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

constexpr double unusable = ScrollingFrameRaster::unusableScore;

struct BandRange
{
    qint64 start;
    qint64 end;
};

std::vector<BandRange> bandRanges(qint64 signatureLength, int bandCount)
{
    const qint64 samples = signatureLength / 3;
    std::vector<BandRange> bands;
    for (qint64 b = 0; b < bandCount; ++b)
        bands.push_back({3 * (b * samples / bandCount), 3 * ((b + 1) * samples / bandCount)});
    return bands;
}

}  // namespace

std::vector<qint64> ScrollingAlignmentVerifier::competingOverlaps(qint64 around, qint64 minimumOverlap,
                                                                  qint64 maximumOverlap)
{
    std::vector<qint64> overlaps;
    if (maximumOverlap - minimumOverlap < 1)
        return overlaps;
    const qint64 separation = std::max<qint64>(maximumOverlap - minimumOverlap, 192) / 8;
    for (qint64 overlap = minimumOverlap; overlap <= maximumOverlap; ++overlap) {
        if (std::abs(overlap - around) >= separation)
            overlaps.push_back(overlap);
    }
    return overlaps;
}

ScrollingAlignmentVerifier::Trust ScrollingAlignmentVerifier::trust(const ScrollingCaptureAlignment& alignment,
                                                                    double score,
                                                                    const ScrollingFrameRaster& previousFrame,
                                                                    const ScrollingFrameRaster& currentFrame) const
{
    const auto bounds = ScrollingAlignmentSearch::Bounds::between(previousFrame, currentFrame);
    const qint64 minimum = bounds.minimumOverlap;
    const qint64 maximum = bounds.largestOverlap(alignment.leadingInset);
    if (minimum < maximum) {
        const std::vector<qint64> competitors = competingOverlaps(alignment.overlap, minimum, maximum);
        const double ceiling = score + ambiguityMargin;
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

bool ScrollingAlignmentVerifier::bandsContradict(const ScrollingCaptureAlignment& alignment,
                                                 const ScrollingFrameRaster& previousFrame,
                                                 const ScrollingFrameRaster& currentFrame) const
{
    if (previousFrame.signatureLength() < 3)
        return false;
    const std::vector<BandRange> bands = bandRanges(previousFrame.signatureLength(), bandCount);
    std::vector<double> own;
    for (const BandRange& band : bands) {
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
        if (lowest[b] <= bandMatchCeiling && own[b] > lowest[b] + bandContradictionMargin)
            return true;
    }
    return false;
}
