#pragma once

#include "Platform/WindowWithdrawalWatch.h"

#include <QRect>
#include <QRegion>

#include <memory>
#include <vector>

#include <xcb/xcb.h>

class XcbConnection;

// A withdrawal watch on a connection of its own. It listens for the unmapping (or destruction) of each window's
// top-level ancestor, the frame a window manager put it in; then, without a compositing manager, for drawing
// reported by the DAMAGE extension over the root window until every part the windows covered (within the area
// of interest and the root window) has been drawn again. Without a compositor the server shows whatever stays in the framebuffer
// until the windows beneath repaint (Qt's windows have no background the server could fill in); with one,
// unmapped is enough.
class XcbWithdrawalWatch : public WindowWithdrawalWatch
{
public:
    // `area` is the part of the root window that matters, in device pixels (all of it when empty). Nothing when
    // the display cannot be reached.
    static std::unique_ptr<XcbWithdrawalWatch> watch(const std::vector<xcb_window_t>& windows, const QRect& area);
    ~XcbWithdrawalWatch() override;

    bool waitUntilUnmapped(std::chrono::milliseconds bound) override;
    bool waitUntilWithdrawn(std::chrono::milliseconds bound) override;

private:
    XcbWithdrawalWatch() = default;
    void handle(const xcb_generic_event_t& event);
    // Handles the server's events until `confirmed` holds or `bound` has passed.
    bool waitUntil(bool (XcbWithdrawalWatch::*confirmed)() const, std::chrono::milliseconds bound);
    bool isUnmapped() const;
    bool isConfirmed() const;

    struct Watched
    {
        xcb_window_t window = 0;  // the top-level window
        QRegion uncovered;        // what it covered, not yet drawn again since it went
        bool gone = false;
    };

    std::unique_ptr<XcbConnection> m_connection;
    std::vector<Watched> m_watched;
    std::uint32_t m_damage = 0;
    std::uint8_t m_damageEvent = 0;
};
