#pragma once

#include "Platform/SyntheticPointer.h"
#include "Platform/X11/XcbConnection.h"

#include <memory>
#include <optional>

// Synthetic pointer input through the X server's XTest extension, on a connection of its own opened on first
// use.
class XcbSyntheticPointer : public SyntheticPointer
{
public:
    XcbSyntheticPointer();
    ~XcbSyntheticPointer() override;

    // An X server is reachable and offers XTEST.
    bool canPostEvents() override;
    bool postWheelClicks(Wheel direction, int clicks) override;
    bool warpPointer(QPoint rootPosition) override;
    std::optional<QPoint> pointerPosition() override;

private:
    XcbConnection* connection();

    std::unique_ptr<XcbConnection> m_connection;
    bool m_opened = false;
    std::optional<bool> m_hasXTest;
};
