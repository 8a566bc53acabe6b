#pragma once

#include "Capture/CaptureTarget.h"

// Turns a link's region and display into the screens as they are now.
class URLCommandScreenResolver
{
public:
    virtual ~URLCommandScreenResolver() = default;

    virtual CaptureTarget::SelectionResolution resolveSelection(const CaptureTarget::PixelRect& rect,
                                                                const CaptureTarget::Display& display) const = 0;
    virtual CaptureTarget::DisplayResolution resolveDisplayID(const CaptureTarget::Display& display) const = 0;
};
