#pragma once

#include "History/StoredPin.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

// The geometry of pins, in global points. Pure functions.
namespace PinPlacement {

// A live screen as pin placement sees it.
struct Screen
{
    std::optional<quint32> displayID;
    QRectF visibleFrame;

    bool operator==(const Screen&) const = default;
};

struct Bounded
{
    QList<StoredPin> queue;
    QList<StoredPin> evicted;
};

// Where pins go when there is no screen at all.
inline constexpr QRectF noScreenFrame {0, 0, 900, 700};

// Each axis cut to the visible frame on its own, then pushed inside it: a frame that fits stays where it is.
QRectF clamp(const QRectF& frame, const QRectF& visible);
// `pin` appended; the oldest entries beyond `cap` are returned as evicted, in their order.
Bounded appendBounded(QList<StoredPin> queue, const StoredPin& pin, int cap);

// A stored frame placed on today's screens: clamped into the screen with its display id, else centred on the
// fallback (the main screen's visible frame) at most at its stored size. A frame without a usable size takes the
// default size for the image when one is given.
QRectF placeStoredFrame(const QRectF& stored, quint32 screenID, const std::vector<Screen>& screens, const QRectF& fallback);

// The size a new pin opens at within a visible frame of `available`: at most 0.62 of it, never enlarged,
// at least 160 x 90 per axis.
QSizeF initialWindowSize(const QSizeF& imagePixels, const QSizeF& available);
// The smallest size the user can resize a pin to: the image's proportions with the shorter side 120.
QSizeF minimumContentSize(const QSizeF& imagePixels);

}  // namespace PinPlacement
