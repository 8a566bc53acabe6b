#pragma once

#include "Platform/WindowList.h"

#include <functional>

class XcbConnection;

// The window list of the X server, read over the connection that `connection` hands out (the main thread's).
class XcbWindowListSource : public WindowList
{
public:
    // `connection` throws PlatformCaptureError when no X display can be reached.
    explicit XcbWindowListSource(std::function<XcbConnection&()> connection);

    std::vector<PlatformWindow> windows() override;

private:
    std::function<XcbConnection&()> m_connection;
};
