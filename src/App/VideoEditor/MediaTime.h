#pragma once

#include <QtGlobal>

#include <cmath>

// A media time as a count of 1/timescale seconds; the editor counts in 600ths, which divide every common frame
// rate evenly.
struct MediaTime
{
    static constexpr int defaultTimescale = 600;

    qint64 value = 0;
    int timescale = defaultTimescale;

    static MediaTime fromSeconds(double seconds, int timescale = defaultTimescale)
    {
        return {qint64(std::llround(seconds * timescale)), timescale};
    }
    double seconds() const { return timescale > 0 ? double(value) / timescale : 0.0; }
    bool operator==(const MediaTime&) const = default;
};

// A stretch of media time: where it starts and how long it lasts.
struct MediaTimeRange
{
    MediaTime start;
    MediaTime duration;

    static MediaTimeRange fromSeconds(double start, double end)
    {
        const MediaTime from = MediaTime::fromSeconds(start);
        const MediaTime to = MediaTime::fromSeconds(end);
        return {from, {to.value - from.value, from.timescale}};
    }
    MediaTime end() const { return {start.value + duration.value, start.timescale}; }
    bool operator==(const MediaTimeRange&) const = default;
};
