#pragma once

#include "Platform/PlatformCaptureError.h"

// A portal request that got no answer in time: the desktop said nothing (a dialog nobody answered, or a backend
// that never replies), which is not a refusal. A grant that went with the request is still good.
class PortalUnanswered : public PlatformCaptureError
{
public:
    explicit PortalUnanswered(const QString& reason)
        : PlatformCaptureError(Kind::readFailed, reason)
    {
    }
};
