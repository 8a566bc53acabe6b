#pragma once

#include <QtGlobal>

#include <span>

// How far a frame scrolled, told by its whole pixel rows, for the frames whose row signatures cannot tell: lines
// that differ only between the sampled columns (numbered lines, log lines, a listing whose lines share long common
// text) fit the signatures at several distances. Each row is reduced to a hash of all its pixels; a distance fits
// when nearly every detailed row of the previous frame shows again, exactly, that many rows higher in the current
// frame. Content repeats only where another distance fits as well: its pixels are the same.
class ScrollingPixelRowAlignment
{
public:
    enum class Verdict { unique, repeats, none };

    struct Decision
    {
        Verdict verdict = Verdict::none;
        // For `unique`: row r of the previous frame shows at row r - distance of the current one.
        qint64 distance = 0;
    };

    // `previousRows` and `currentRows` hash the two frames' rows, top first. Rows of the current frame above
    // `leadingInset` are not compared; distances from `minimumDistance` to `maximumDistance` are tried.
    static Decision decide(std::span<const quint64> previousRows, std::span<const quint64> currentRows,
                           qint64 leadingInset, qint64 minimumDistance, qint64 maximumDistance);

    // Share of the compared rows that must match exactly for a distance to fit.
    static constexpr double fittingShare = 0.9;
    // Fewer compared rows than this say nothing about a distance.
    static constexpr qint64 minimumComparedRows = 8;
};
