#pragma once

#include "Platform/CursorImage.h"

#include <optional>

// Reads the pointer's image for drawing it into recorded frames. One reader belongs to one thread.
class CursorReader
{
public:
    virtual ~CursorReader();

    // Nothing when the display cannot say (no cursor extension, a refused request).
    virtual std::optional<CursorImage> current() = 0;
};
