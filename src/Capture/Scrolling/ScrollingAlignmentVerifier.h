#pragma once

#include "Capture/Scrolling/ScrollingCaptureAlignment.h"
#include "Capture/Scrolling/ScrollingFrameRaster.h"

#include <vector>

// The second opinion before an append: an alignment is trusted only when no other overlap with the same inset
// matches nearly as well, and no vertical band of the region clearly prefers another overlap.
class ScrollingAlignmentVerifier
{
public:
    enum class Trust { trusted, ambiguous, contradicted };

    double ambiguityMargin = 1.5;
    double bandMatchCeiling = 6.0;
    double bandContradictionMargin = 4.0;
    int bandCount = 4;

    Trust trust(const ScrollingCaptureAlignment& alignment, double score, const ScrollingFrameRaster& previousFrame,
                const ScrollingFrameRaster& currentFrame) const;
    bool bandsContradict(const ScrollingCaptureAlignment& alignment, const ScrollingFrameRaster& previousFrame,
                         const ScrollingFrameRaster& currentFrame) const;
    static std::vector<qint64> competingOverlaps(qint64 around, qint64 minimumOverlap, qint64 maximumOverlap);
};
