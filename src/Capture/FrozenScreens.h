#pragma once

#include "Capture/Screen.h"

#include <QImage>
#include <QRectF>

#include <optional>
#include <vector>

// One display frozen before a selection: its full screenshot in device pixels.
struct FrozenScreenFrame
{
    quint32 displayID = 0;
    QRectF screenFrame;            // global points at the moment of freezing
    QImage image;                // shared, not copied
    double pointPixelScale = 1;  // pixels per point, at least 1
};

// The frozen displays, in the order of the screen list.
struct FrozenScreens
{
    std::vector<FrozenScreenFrame> frames;

    // The frame of the screen's display; nothing for a screen without a display identifier.
    std::optional<FrozenScreenFrame> frame(const Screen& screen) const;
    // The pixels of `region` (global points on `screen`) in that screen's frozen image, aligned
    // outward to whole pixels and clipped to the image; a null image when the screen was not frozen or the
    // region lies wholly outside it.
    QImage crop(const Screen& screen, const QRectF& region) const;

private:
    struct Area
    {
        QImage image;
        QRect rect;
    };
    std::optional<Area> area(const Screen& screen, const QRectF& region) const;
};
