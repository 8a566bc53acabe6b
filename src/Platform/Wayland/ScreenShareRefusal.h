#pragma once

#include "Platform/PlatformCaptureError.h"

// The desktop answered a screen-sharing start with a refusal: neither the person's Cancel in its question nor
// silence. Asked without a grant to restore, it is the desktop's word that it cannot share here.
class ScreenShareRefusal : public PlatformCaptureError
{
public:
    explicit ScreenShareRefusal(const QString& reason)
        : PlatformCaptureError(Kind::readFailed, reason)
    {
    }
};
