/*
 * Finds the frozen screenshot of a screen and cuts a region out of it, turning global points into
 * image pixels on the way.
 */
#include "Capture/FrozenScreens.h"

#include "Capture/ScreenCaptureService.h"

std::optional<FrozenScreenFrame> FrozenScreens::frame(const Screen& screen) const
{
    if (!screen.displayID)
        return std::nullopt;
    for (const FrozenScreenFrame& frozen : frames) {
        if (frozen.displayID == *screen.displayID)
            return frozen;
    }
    return std::nullopt;
}

std::optional<FrozenScreens::Area> FrozenScreens::area(const Screen& screen, const QRectF& region) const
{
    const std::optional<FrozenScreenFrame> frozen = frame(screen);
    // intersects() is also false for a region without width or height, so that gives no area
    // either.
    if (!frozen || frozen->image.isNull() || !region.normalized().intersects(frozen->screenFrame))
        return std::nullopt;
    const QImage& image = frozen->image;
    const QRectF pixels = ScreenCaptureService::pixelAlignedCropRect(region, frozen->screenFrame, frozen->pointPixelScale,
                                                                   QSizeF(image.width(), image.height()));
    const QRect rect(int(pixels.left()), int(pixels.top()), int(pixels.width()), int(pixels.height()));
    // copy() would fill pixels beyond the image with padding, so a rectangle not wholly inside is
    // refused.
    if (!image.rect().contains(rect))
        return std::nullopt;
    return Area {image, rect};
}

QImage FrozenScreens::crop(const Screen& screen, const QRectF& region) const
{
    const std::optional<Area> found = area(screen, region);
    // The copy has pixels of its own and does not keep the full screenshot in memory.
    return found ? found->image.copy(found->rect) : QImage();
}

