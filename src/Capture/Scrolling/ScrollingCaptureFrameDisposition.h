#pragma once

#include <QtGlobal>

// What the stitcher did with one offered frame.
class ScrollingCaptureFrameDisposition
{
public:
    enum class Kind { appended, ignored, reachedRowLimit, ambiguous, untrusted, movedBack };

    static ScrollingCaptureFrameDisposition appended(qint64 newRows) { return {Kind::appended, newRows}; }
    static ScrollingCaptureFrameDisposition ignored() { return {Kind::ignored, 0}; }
    static ScrollingCaptureFrameDisposition reachedRowLimit() { return {Kind::reachedRowLimit, 0}; }
    // The frame lines up with the stitched rows at more than one scroll distance; nothing was appended.
    static ScrollingCaptureFrameDisposition ambiguous() { return {Kind::ambiguous, 0}; }
    // The frame moved, but where it continues the stitched rows could not be verified (its rows do not line up
    // where the search put them, or another distance fits as well); nothing was appended.
    static ScrollingCaptureFrameDisposition untrusted() { return {Kind::untrusted, 0}; }
    // The frame shows the content moved down the region, back towards its top: the image only grows at its
    // bottom, so nothing was appended.
    static ScrollingCaptureFrameDisposition movedBack() { return {Kind::movedBack, 0}; }

    Kind kind() const { return m_kind; }
    // Rows added by an `appended` frame; 0 otherwise.
    qint64 newRows() const { return m_newRows; }

    bool operator==(const ScrollingCaptureFrameDisposition&) const = default;

private:
    ScrollingCaptureFrameDisposition(Kind kind, qint64 newRows)
        : m_kind(kind)
        , m_newRows(newRows)
    {
    }

    Kind m_kind;
    qint64 m_newRows;
};
