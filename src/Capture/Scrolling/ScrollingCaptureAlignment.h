#pragma once

#include <QtGlobal>

// Where a new frame C continues the previous frame P: C's rows leadingInset ... leadingInset + overlap - 1 show
// P's bottom `overlap` rows; C's rows below them are new content.
struct ScrollingCaptureAlignment
{
    qint64 leadingInset = 0;
    qint64 overlap = 0;

    bool operator==(const ScrollingCaptureAlignment&) const = default;
};

// An alignment with its score: the mean absolute difference per signature byte over the overlapping rows, the
// worst sampled row left out. 0 is a perfect match; ScrollingFrameRaster::unusableScore cannot be measured.
struct ScrollingCaptureAlignmentCandidate
{
    ScrollingCaptureAlignment alignment;
    double score = 0;

    // The lower score wins; then the larger overlap; then the smaller inset.
    bool isBetterThan(const ScrollingCaptureAlignmentCandidate& other) const
    {
        if (score != other.score)
            return score < other.score;
        if (alignment.overlap != other.alignment.overlap)
            return alignment.overlap > other.alignment.overlap;
        return alignment.leadingInset < other.alignment.leadingInset;
    }
};
