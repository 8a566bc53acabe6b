#pragma once

#include "Capture/Scrolling/ScrollingCaptureAlignment.h"

#include <QtGlobal>

// What one new frame shows of how the view under a capture region moved: told once per frame, from that frame's
// raster, and read alike by the stitcher (what to append), the auto-scroller (go on, turn, or stop) and both
// sessions (why a capture ended). Every verdict but `still` compares the frame with the one the image last joined.
class ScrollingMotionVerdict
{
public:
    enum class Kind {
        still,       // the same pixels as the frame before it: nothing happened
        unmoved,     // the view the image ends with, but for a few rows changed in place (a cursor, a late redraw)
        movedBack,   // the content went down the region, back towards its top: the image never grows there
        movedBy,     // the view moved on by `newRows` rows below the image's end, at `alignment`
        cannotTell,  // the view changed, but how far it moved cannot be told: `reason` says why
    };
    enum class Reason {
        none,
        redrawing,   // caught while the program was still drawing the step: the finished frame follows
        repeats,     // the content repeats at a fixed pitch, so it lines up at several distances
        noOverlap,   // nothing of the image's last view shows in it: a step too large, a blank stretch, new content
        unverified,  // it lines up only roughly, or where a closer look contradicts it
        tooShort,    // it moved on by fewer rows than an append takes
        otherWidth,  // a frame of another width
    };

    static ScrollingMotionVerdict still() { return {Kind::still, Reason::none}; }
    static ScrollingMotionVerdict unmoved() { return {Kind::unmoved, Reason::none}; }
    static ScrollingMotionVerdict movedBack() { return {Kind::movedBack, Reason::none}; }
    static ScrollingMotionVerdict movedBy(ScrollingCaptureAlignment alignment, qint64 newRows)
    {
        ScrollingMotionVerdict verdict{Kind::movedBy, Reason::none};
        verdict.m_alignment = alignment;
        verdict.m_newRows = newRows;
        return verdict;
    }
    static ScrollingMotionVerdict cannotTell(Reason reason) { return {Kind::cannotTell, reason}; }

    Kind kind() const { return m_kind; }
    Reason reason() const { return m_reason; }
    // For `movedBy`: where the frame continues the image, and the rows it adds below it.
    const ScrollingCaptureAlignment& alignment() const { return m_alignment; }
    qint64 newRows() const { return m_newRows; }

    // The view moved, though the image cannot follow it from this frame: the next step would carry it further.
    bool movedOutOfReach() const
    {
        return m_kind == Kind::cannotTell && m_reason != Reason::redrawing && m_reason != Reason::tooShort;
    }

    bool operator==(const ScrollingMotionVerdict&) const = default;

private:
    ScrollingMotionVerdict(Kind kind, Reason reason)
        : m_kind(kind)
        , m_reason(reason)
    {
    }

    Kind m_kind;
    Reason m_reason;
    ScrollingCaptureAlignment m_alignment;
    qint64 m_newRows = 0;
};
