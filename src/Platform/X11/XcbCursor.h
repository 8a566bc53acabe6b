#pragma once

#include <QImage>
#include <QPoint>

#include <optional>

class XcbConnection;

// The pointer's current image from XFixes, placed in root-window pixels.
struct XcbCursor {
    QImage image;     // Format_ARGB32_Premultiplied
    QPoint topLeft;   // where the image's top-left pixel lies on the root window

    // Nothing when XFixes is missing or the server refuses.
    static std::optional<XcbCursor> current(XcbConnection& connection);

    // Draws the cursor over `frame`, whose top-left pixel is `frameOrigin` on the root window.
    void drawOver(QImage& frame, const QPoint& frameOrigin) const;
};
