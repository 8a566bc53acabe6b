/*
 * Derives a filter's size in points, its scale and its pixel rectangle, with a window taking
 * precedence over the display.
 */
#include "Capture/ContentFilter.h"

QRectF ContentFilter::contentRect() const
{
    if (window)
        return QRectF(0, 0, window->frame.width(), window->frame.height());
    return QRectF(0, 0, display.width, display.height);
}

double ContentFilter::pointPixelScale() const
{
    // A window of zero width would divide by zero, so it takes the display's scale.
    if (window && window->frame.width() > 0)
        return window->nativeBounds.width() / window->frame.width();
    return display.pointPixelScale;
}

QRect ContentFilter::nativeSourceRect() const
{
    if (window)
        return window->nativeBounds;
    if (regionPixels)
        return regionPixels->translated(display.nativeGeometry.topLeft());
    return display.nativeGeometry;
}
