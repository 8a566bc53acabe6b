#pragma once

#include "History/CaptureHistoryItem.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The history's "index.json": {"items":[...]}, newest item first.
//
// Reading is strict: one item with a missing required key, a value of the wrong kind, a fractional pixel size or
// an unsafe file name makes the whole file unreadable. Missing or null "items", "isQuickAccess", "captureID" and
// "sourceMode" take their defaults; unknown keys are ignored and not written back.
// Writing is compact with each item's keys in field order; "captureID" and "sourceMode" only when present.
struct CaptureHistoryIndex
{
    QList<CaptureHistoryItem> items;

    bool operator==(const CaptureHistoryIndex& other) const = default;

    // nullopt when the data is unreadable; `error` then says why.
    static std::optional<CaptureHistoryIndex> decode(const QByteArray& json, QString* error = nullptr);
    QByteArray encode() const;
};
