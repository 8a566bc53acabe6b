#pragma once

#include "Platform/X11/XcbConnection.h"

#include <QPoint>

#include <memory>
#include <optional>

// Synthetic pointer input through the X server's XTest extension, on a connection of its own: wheel clicks at
// the pointer, pointer warps and pointer queries, in X root coordinates. Main thread only.
class SyntheticPointer
{
public:
    enum class Wheel { up, down };

    static SyntheticPointer& shared();

    // Whether synthetic input can be posted: an X server is reachable and offers XTEST.
    bool canPostEvents();
    bool postWheelClicks(Wheel direction, int clicks);
    bool warpPointer(QPoint rootPosition);
    std::optional<QPoint> pointerPosition();

private:
    XcbConnection* connection();

    std::unique_ptr<XcbConnection> m_connection;
    bool m_opened = false;
    std::optional<bool> m_hasXTest;
};
