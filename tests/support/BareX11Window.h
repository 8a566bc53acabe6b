#pragma once

#include <QRect>

#include <xcb/xcb.h>

#include <memory>

class XcbConnection;

// Another program's window without a background (as Qt's windows have none), override-redirect at `area`: it
// paints itself in one colour only when told to (`paint`), so until then the server leaves whatever was on the
// screen where it is exposed.
class BareX11Window
{
public:
    BareX11Window(const QRect& area, quint32 colour);
    ~BareX11Window();

    xcb_window_t id() const { return m_window; }
    void paint();
    // Whether the server asked for a repaint since the last call.
    bool exposed();

private:
    std::unique_ptr<XcbConnection> m_connection;
    QRect m_area;
    xcb_window_t m_window = 0;
    xcb_gcontext_t m_gc = 0;
};
