#pragma once

#include <QImage>
#include <QPoint>

// The pointer's current image, placed in root-window pixels.
struct CursorImage {
    QImage image;     // Format_ARGB32_Premultiplied
    QPoint topLeft;   // where the image's top-left pixel lies on the root window

    // Draws the cursor over `frame`, whose top-left pixel is `frameOrigin` on the root window.
    void drawOver(QImage& frame, const QPoint& frameOrigin) const;
};
