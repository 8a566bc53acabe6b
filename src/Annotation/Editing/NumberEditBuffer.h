#pragma once

#include <QString>

#include <optional>
#include <utility>

#include <optional>

// Digits typed in quick succession into one target, forming one number: a digit extends the run when it comes
// within 0.3 s of the last accepted one for the same target; numbers above 50 are refused.
template <typename Target>
struct NumberEditBuffer
{
    static constexpr double runWindowSeconds = 0.3;
    // Timestamps are milliseconds over 1000: 300 ms apart must count as within the window despite rounding.
    static constexpr double timestampTolerance = 1e-9;
    static constexpr int highestValue = 50;

    Target target;
    QString text;
    double lastInputTimestamp = 0;  // seconds

    // The buffer after accepting `digit` at `timestamp` for `target`, and the resulting value; none when the
    // number would not parse or exceed 50 (the digit is then swallowed and the buffer stays as it was).
    static std::optional<std::pair<NumberEditBuffer, int>> accepting(const std::optional<NumberEditBuffer>& buffer,
                                                                     const Target& target, const QString& digit,
                                                                     double timestamp)
    {
        QString text = digit;
        if (buffer && buffer->target == target && timestamp - buffer->lastInputTimestamp <= runWindowSeconds + timestampTolerance)
            text = buffer->text + digit;
        bool ok = false;
        const int value = text.toInt(&ok, 10);
        if (!ok || value < 0 || value > highestValue)
            return std::nullopt;
        return std::make_pair(NumberEditBuffer{target, text, timestamp}, value);
    }
};
