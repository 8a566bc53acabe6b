#pragma once

#include "Capture/Screen.h"
#include "Utilities/Rect.h"

#include <QImage>

#include <optional>
#include <vector>

// One display frozen before a selection: its full screenshot in device pixels.
struct FrozenScreenFrame
{
    quint32 displayID = 0;
    Rect screenFrame;            // bottom-left global points at the moment of freezing
    QImage image;                // shared, not copied
    double pointPixelScale = 1;  // pixels per point, at least 1
};

// The frozen displays, in the order of the screen list.
struct FrozenScreens
{
    std::vector<FrozenScreenFrame> frames;

    // The frame of the screen's display; nothing for a screen without a display identifier.
    std::optional<FrozenScreenFrame> frame(const Screen& screen) const;
};
