/*
 * Finds a window's corner on the root window by a round trip to the server, and converts such
 * device-pixel points to Qt's coordinates without asking the server.
 */
#include "Platform/X11/XcbWindowPosition.h"

#include "Platform/X11/XcbConnection.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

namespace XcbWindowPosition {

std::optional<QPoint> onRoot(XcbConnection& connection, xcb_window_t window)
{
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        connection.get(), xcb_translate_coordinates(connection.get(), window, connection.root(), 0, 0), nullptr);
    if (!reply)
        return std::nullopt;
    const QPoint position(reply->dst_x, reply->dst_y);
    std::free(reply);
    return position;
}

QPoint toQtGlobal(const QPoint& native)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return native;
    // Qt keeps a screen's top-left in device pixels and divides only what lies beyond it by the scale.
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect logical = screen->geometry();
        const double ratio = std::max(screen->devicePixelRatio(), 1.0);
        // For a screen at (1920, 0) of 1280x720 with ratio 1.5, the native area is 1920x1080 from
        // the same corner. The point (2220, 150) lies 300 and 150 pixels inside, which becomes 200
        // and 100, so the result is (2120, 100).
        const QRect nativeGeometry(logical.topLeft(), (QSizeF(logical.size()) * ratio).toSize());
        if (nativeGeometry.contains(native))
            return logical.topLeft() + ((QPointF(native - logical.topLeft())) / ratio).toPoint();
    }
    return native;
}

}  // namespace XcbWindowPosition
