#pragma once

#include "Capture/Scrolling/ScrollingCaptureAlignment.h"
#include "Capture/Scrolling/ScrollingFrameRaster.h"

#include <vector>

// The second opinion before an append: an alignment is trusted only when its own overlap matches, no overlap a
// few rows away matches clearly better, no other overlap with the same inset matches nearly as well, and no
// vertical band of the region clearly prefers another overlap.
class ScrollingAlignmentVerifier
{
public:
    enum class Trust { trusted, ambiguous, contradicted };

    double ambiguityMargin = 1.5;
    double bandMatchCeiling = 6.0;
    double bandContradictionMargin = 4.0;
    int bandCount = 4;
    // An overlap this much better than the alignment's own, a few rows away, shows the alignment is off by those
    // rows (half a text line lines up sparse text nearly as well as the true distance).
    double nearbyImprovementMargin = 1.5;

    Trust trust(const ScrollingCaptureAlignment& alignment, double score, const ScrollingFrameRaster& previousFrame,
                const ScrollingFrameRaster& currentFrame) const;
    bool bandsContradict(const ScrollingCaptureAlignment& alignment, const ScrollingFrameRaster& previousFrame,
                         const ScrollingFrameRaster& currentFrame) const;
    static std::vector<qint64> competingOverlaps(qint64 around, qint64 minimumOverlap, qint64 maximumOverlap);
    // Whether the alignment's rows do not line up: its own score is above the search's acceptance score (a
    // decisive vote of a few repeated rows can point at one), or an overlap closer than the competitors lines up
    // clearly better.
    bool isOffTarget(const ScrollingCaptureAlignment& alignment, double score,
                     const ScrollingFrameRaster& previousFrame, const ScrollingFrameRaster& currentFrame) const;

    // Whether the content gives no way to tell how far it scrolled: `alignment` lines up nearly every detailed
    // row of the previous frame's overlap exactly, and some other scroll distance lines up at least as large a
    // share of the same rows exactly (rows of a grid or list at a fixed pitch, scrolled by a whole number of
    // rows). Signatures are compared byte for byte, so near-shifts of smooth content, which differ at their
    // edges, do not count.
    static bool repeatsAtAnotherDistance(const ScrollingCaptureAlignment& alignment,
                                         const ScrollingFrameRaster& previousFrame,
                                         const ScrollingFrameRaster& currentFrame);
    // Share of the alignment's own rows that must match exactly before a repetition is looked for at all.
    static constexpr double exactMatchShare = 0.9;
};
