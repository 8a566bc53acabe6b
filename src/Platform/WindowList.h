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
    // Whether windows() holds what is on screen: false where the desktop tells no program about windows, ours
    // included (the list is then empty whatever is shown). True by default.
    virtual bool listsWindows() const { return true; }
};
