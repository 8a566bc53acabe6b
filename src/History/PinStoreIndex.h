#pragma once

#include "History/StoredPin.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The pins folder's "index.json": {"pins":[...],"recentlyClosed":[...],"version":2}, each pin
// {"id","x","y","width","height","screenID"} in that order, compact.
//
// Version 2 keeps frames in global points (top-left origin, y down). An index without "version" was written by
// earlier versions, whose frames had their origin at the primary screen's bottom-left and y up; the store
// rewrites it once (migratedToTopLeft) when it loads it.
//
// Reading is strict per pin: a pin object missing one of its six members, a member of the wrong kind, a screenID
// that is not a whole number within 0...2^32-1, an id that is not a plain file name or an id an earlier pin of
// either list already has is left out; the other pins are read. A file that is not JSON, not an object, whose
// lists are not arrays or whose "version" is not a whole number of at least 1 is unreadable as a whole.
// Missing or null lists are empty; unknown members are ignored and not written back.
struct PinStoreIndex
{
    static constexpr int topLeftVersion = 2;

    QList<StoredPin> pins;            // open pins, in the order they were added
    QList<StoredPin> recentlyClosed;  // oldest first, most recently closed last
    int version = topLeftVersion;     // 1: the earlier bottom-left frames

    bool operator==(const PinStoreIndex&) const = default;

    // nullopt when the data is unreadable; `error` then says why. Otherwise the pins that passed the checks;
    // `skipped` counts those left out and `error` says why the first of them was.
    static std::optional<PinStoreIndex> decode(const QByteArray& json, QString* error = nullptr, int* skipped = nullptr);
    QByteArray encode() const;

    // This index with every frame in today's global points; `primaryScreenFrame` is the primary screen's frame in
    // those points (an empty one when there is no screen). An index already in today's form comes back as it is.
    PinStoreIndex migratedToTopLeft(const QRectF& primaryScreenFrame) const;
};
