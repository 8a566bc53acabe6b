#pragma once

#include <QRect>
#include <QtGlobal>

#include <chrono>
#include <memory>
#include <vector>

// Follows some of our own windows while they are hidden, from what the display server itself reports: made
// before the windows are hidden (so that no notice is missed, PlatformBackend::watchWindowWithdrawal), waited on
// afterwards from any one thread.
class WindowWithdrawalWatch
{
public:
    virtual ~WindowWithdrawalWatch() = default;

    // Blocks until the server has taken every watched window off the screen, or until `bound` has passed. True
    // when the server confirmed it in time.
    virtual bool waitUntilUnmapped(std::chrono::milliseconds bound) = 0;
    // Blocks until, besides, the area the windows covered has been drawn again by what lies under them (their
    // owners repaint it, each at its own pace), or until `bound` has passed. True when the server confirmed both
    // in time.
    virtual bool waitUntilWithdrawn(std::chrono::milliseconds bound) = 0;
};
