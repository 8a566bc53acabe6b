#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

class XcbConnection;

// One window's own pixels through the Composite extension, whatever covers it and including the parts beyond
// the screen's edge. A window that a compositing manager already redirects is read from its own pixmap; one
// that is not is redirected (automatically, so the screen does not change) for the moment of the capture, asked
// to repaint, read and given back.
namespace XcbWindowCapture {

// `window`: a client window; `size`: its size in device pixels. A null image with `reason` filled when the
// server cannot give the window's pixels this way (no Composite extension, an unusual depth, an X error).
QImage grab(XcbConnection& connection, xcb_window_t window, const QSize& size, QString* reason);

}  // namespace XcbWindowCapture
