/*
 * Subtracts the frame's origin: topLeft (110, 50) with frameOrigin (100, 40) draws at (10, 10).
 */
#include "Platform/CursorImage.h"

#include <QPainter>

void CursorImage::drawOver(QImage& frame, const QPoint& frameOrigin) const
{
    QPainter painter(&frame);
    painter.drawImage(topLeft - frameOrigin, image);
}
