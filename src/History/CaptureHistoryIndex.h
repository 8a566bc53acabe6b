#pragma once

#include "History/CaptureHistoryItem.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The history's "index.json": {"items":[...]}, newest item first.
//
// Reading is strict per item: an item with a missing required key, a value of the wrong kind, a pixel size that
// no picture has (below 1, fractional or beyond an image's range), an unsafe file name or an id an earlier item
// already has is left out; the other items are read. A file that is not JSON, not an object or whose "items" is
// not an array is unreadable as a whole. Missing or null "items", "isQuickAccess", "captureID" and "sourceMode"
// take their defaults; unknown keys are ignored and not written back.
// Writing is compact with each item's keys in field order; "captureID" and "sourceMode" only when present.
struct CaptureHistoryIndex
{
    QList<CaptureHistoryItem> items;

    bool operator==(const CaptureHistoryIndex& other) const = default;

    // nullopt when the data is unreadable; `error` then says why. Otherwise the items that passed the checks;
    // `skipped` counts those left out and `error` says why the first of them was.
    static std::optional<CaptureHistoryIndex> decode(const QByteArray& json, QString* error = nullptr,
                                                     int* skipped = nullptr);
    QByteArray encode() const;
};
