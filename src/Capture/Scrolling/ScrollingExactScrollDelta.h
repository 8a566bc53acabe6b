#pragma once

#include <QtGlobal>

// One scroll distance proposed by matching row hashes of two frames.
struct ScrollingExactScrollDelta
{
    qint64 delta = 0;            // rows the content moved up between the two frames
    qint64 votes = 0;            // matched row pairs that gave this delta
    qint64 firstMatchedRow = 0;  // smallest row of the later frame that voted for it

    bool operator==(const ScrollingExactScrollDelta&) const = default;
};
