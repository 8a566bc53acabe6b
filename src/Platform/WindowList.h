#pragma once

#include "Platform/PlatformWindow.h"

#include <vector>

// The top-level windows of the desktop. Main thread.
class WindowList
{
public:
    virtual ~WindowList();

    // Front to back. Throws PlatformCaptureError when the display cannot be reached.
    virtual std::vector<PlatformWindow> windows() = 0;
};
