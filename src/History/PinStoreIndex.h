#pragma once

#include "History/StoredPin.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The pins folder's "index.json": {"pins":[...],"recentlyClosed":[...]}, each pin
// {"id","x","y","width","height","screenID"} in that order, compact.
//
// Reading is strict: a pin object missing one of its six members, a member of the wrong kind, a screenID that is
// not a whole number within 0...2^32-1 or an id that is not a plain file name makes the whole file unreadable.
// Missing or null lists are empty; unknown members are ignored and not written back.
struct PinStoreIndex
{
    QList<StoredPin> pins;            // open pins, in the order they were added
    QList<StoredPin> recentlyClosed;  // oldest first, most recently closed last

    bool operator==(const PinStoreIndex&) const = default;

    // nullopt when the data is unreadable; `error` then says why.
    static std::optional<PinStoreIndex> decode(const QByteArray& json, QString* error = nullptr);
    QByteArray encode() const;
};
