#pragma once

#include "Capture/StoredCaptureSelection.h"

#include <QImage>

#include <optional>

// An area taken with the interactive screenshot tool: the image as the tool wrote it, and the area as the tool
// reported it (nothing from a tool that did not say, or when its screen has no display identifier).
struct SystemToolAreaCaptureResult
{
    QImage image;
    std::optional<StoredCaptureSelection> storedSelection;
};
