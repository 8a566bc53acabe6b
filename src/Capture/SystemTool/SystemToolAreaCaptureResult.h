#pragma once

#include "Capture/StoredCaptureSelection.h"

#include <QImage>

#include <optional>

// An area taken with the interactive screenshot tool: the image as the tool wrote it, and the dragged area
// when the pointer's path matched the image.
struct SystemToolAreaCaptureResult
{
    QImage image;
    std::optional<StoredCaptureSelection> storedSelection;
};
