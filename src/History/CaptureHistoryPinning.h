#pragma once

#include <QImage>
#include <QString>

// Pins of history items, linked to them: pinning sets the item's pinned flag, unpinning clears it. Main thread.
class CaptureHistoryPinning
{
public:
    virtual ~CaptureHistoryPinning() = default;
    // Pins the image under the item's id.
    virtual void pinHistoryItem(const QImage& image, const QString& itemID) = 0;
    // Closes that pin and forgets it.
    virtual void unpinHistoryItem(const QString& itemID) = 0;
};
