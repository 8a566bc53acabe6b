#pragma once

#include "Platform/WindowList.h"

// A Wayland compositor tells no client about other programs' windows: the list is always empty, so that what is
// built from it (the displays and windows a capture can choose from) still has its displays.
class UnlistedWindowList : public WindowList
{
public:
    std::vector<PlatformWindow> windows() override { return {}; }
    bool listsWindows() const override { return false; }
};
