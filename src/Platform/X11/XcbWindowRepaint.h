#pragma once

#include <QRegion>
#include <QSize>

#include <chrono>
#include <cstdint>
#include <memory>

#include <xcb/xcb.h>

class XcbConnection;

// Another client's window drawing again what the server exposed of it, seen on a connection of its own: the
// Expose events the window's client gets too, then the drawing into the window that the DAMAGE extension reports.
// Made before the exposures are caused (a round trip puts the selections in place first).
class XcbWindowRepaint
{
public:
    // Nothing when the display or its DAMAGE extension cannot be had.
    static std::unique_ptr<XcbWindowRepaint> watch(xcb_window_t window, const QSize& size);
    ~XcbWindowRepaint();

    // Handles the server's events until the window's client has answered its last Expose: its drawing since then
    // covers the window, or it drew and then stopped for a moment (a client that repaints only what changed).
    // False when `bound` passed first.
    bool waitUntilRepainted(std::chrono::milliseconds bound);

private:
    XcbWindowRepaint() = default;
    void handle(const xcb_generic_event_t& event);
    bool isRepainted() const;

    std::unique_ptr<XcbConnection> m_connection;
    xcb_window_t m_window = 0;
    QSize m_size;
    QRegion m_undrawn;  // what its client has not drawn again since the last Expose
    bool m_exposed = false;
    bool m_drewSinceExposed = false;
    std::uint32_t m_damage = 0;
    std::uint8_t m_damageEvent = 0;
};
