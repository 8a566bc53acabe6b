#pragma once

#include <QtGlobal>

#include <vector>

// How the view moved between two frames of a region, told from whole pixel rows, so that lines which look alike on
// a few sampled columns still tell apart: every detailed row of the later frame votes for how far it moved.
//
// The stitched image only ever grows at its bottom. A frame whose content moved down the region (the view went
// back towards the top: a wheel turned up, a page bouncing at its end) must never be appended, however well some
// of its rows happen to line up; nor must a frame that shows the very view the image ends with.
class ScrollingViewMotion
{
public:
    enum class Kind {
        undecided,  // moved up (the way the image grows), or not clearly any way
        unmoved,    // nearly every detailed row is where it was
        movedDown,  // one downward distance carries clearly more rows than staying put or any upward one
    };

    // Rows whose hash comes up more often than this in the earlier frame (blank rows, rules, repeated borders) say
    // nothing about where the content went, and do not vote.
    static constexpr qint64 commonRowLimit = 2;
    // Fewest rows that must agree on a distance.
    static constexpr qint64 minimumVotes = 8;
    // Of the voting rows, the share (in eighths) that must stay put for an unmoved view: a blinking cursor or a
    // clock may change the rest.
    static constexpr qint64 unmovedEighths = 7;

    // From `earlier` to `later` (hashes of whole pixel rows, top first), looking at their first `analysedRows`
    // rows only: a fixed band below them does not move.
    static Kind between(const std::vector<quint64>& earlier, const std::vector<quint64>& later, qint64 analysedRows);
};
