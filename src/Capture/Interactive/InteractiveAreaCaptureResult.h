#pragma once

#include "Capture/StoredCaptureSelection.h"

#include <QImage>

#include <optional>

// An area taken with the interactive screenshot tool: its pixels, and the area itself to be remembered (nothing
// when its screen has no display identifier).
struct InteractiveAreaCaptureResult
{
    QImage image;
    std::optional<StoredCaptureSelection> storedSelection;
};
