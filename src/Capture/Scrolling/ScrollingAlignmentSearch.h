#pragma once

#include "Capture/Scrolling/ScrollingCaptureAlignment.h"
#include "Capture/Scrolling/ScrollingFrameRaster.h"

#include <optional>
#include <vector>

// Finds where the current frame C continues the previous accepted frame P, on row signatures only: row-hash
// voting first, then a local search around the last alignment, then a coarse exhaustive search refined twice.
// Stateless; the stitcher calls bestAlignmentCandidate once per frame.
class ScrollingAlignmentSearch
{
public:
    static constexpr double acceptanceScore = 8.0;
    static constexpr qint64 decisiveMinimumVotes = 8;
    static constexpr qint64 votedDeltasExamined = 8;
    static constexpr qint64 minimumUsableRows = 8;
    static constexpr qint64 sampledRows = 24;

    struct Bounds
    {
        qint64 minimumOverlap = 0;
        qint64 largestLeadingInset = 0;
        qint64 previousHeight = 0;
        qint64 currentHeight = 0;

        static Bounds between(const ScrollingFrameRaster& previous, const ScrollingFrameRaster& current);
        // At least one new row, never the whole of P.
        qint64 largestOverlap(qint64 inset) const;
    };

    struct VotedCandidate
    {
        ScrollingCaptureAlignmentCandidate candidate;
        bool isDecisive = false;
    };

    // The top delta settles the vote alone with at least 8 votes and twice the runner-up's.
    static bool isDecisiveVote(qint64 topVotes, qint64 secondVotes);

    static std::optional<ScrollingCaptureAlignmentCandidate>
    bestAlignmentCandidate(const ScrollingFrameRaster& previous, const ScrollingFrameRaster& current,
                           const ScrollingRowHashIndex& previousRowHashIndex, qint64 minimumAppendedRows,
                           const std::optional<ScrollingCaptureAlignment>& preferredAlignment,
                           bool allowExhaustiveSearch);

    static std::optional<VotedCandidate> bestVotedDeltaCandidate(const ScrollingFrameRaster& previous,
                                                                 const ScrollingFrameRaster& current,
                                                                 const ScrollingRowHashIndex& previousRowHashIndex,
                                                                 qint64 minimumAppendedRows, const Bounds& bounds);

    static std::optional<ScrollingCaptureAlignmentCandidate>
    searchBestAlignmentCandidate(const ScrollingFrameRaster& previous, const ScrollingFrameRaster& current,
                                 const Bounds& bounds, const std::vector<qint64>& leadingInsets, qint64 overlapStep,
                                 const std::vector<qint64>& overlapCenters = {},
                                 std::optional<qint64> overlapRadius = std::nullopt);

    static std::vector<qint64> overlapSequence(const std::vector<qint64>& centers, std::optional<qint64> radius,
                                               qint64 minimumOverlap, qint64 maximumOverlap, qint64 step);
    static std::vector<qint64> deduplicatedSortedInsets(std::vector<qint64> insets, qint64 maxValue);

    // Score of (inset, overlap) over all signature bytes; the measurement stops early above `scoreLimit`.
    static double score(const ScrollingFrameRaster& previous, const ScrollingFrameRaster& current,
                        const ScrollingCaptureAlignment& alignment,
                        double scoreLimit = ScrollingFrameRaster::unusableScore);
    // The same restricted to the signature bytes [byteStart, byteEnd); nullopt when the alignment cannot be
    // measured at all (too few usable rows, does not fit).
    static std::optional<double> scoreBytes(const ScrollingFrameRaster& previous, const ScrollingFrameRaster& current,
                                            const ScrollingCaptureAlignment& alignment, qint64 byteStart,
                                            qint64 byteEnd, double scoreLimit);
};
