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

std::optional<FrozenScreens::Area> FrozenScreens::area(const Screen& screen, const Rect& region) const
{
    const std::optional<FrozenScreenFrame> frozen = frame(screen);
    if (!frozen || frozen->image.isNull() || !region.standardized().intersects(frozen->screenFrame))
        return std::nullopt;
    const QImage& image = frozen->image;
    const Rect pixels = ScreenCaptureService::pixelAlignedCropRect(region, frozen->screenFrame, frozen->pointPixelScale,
                                                                   Size(image.width(), image.height()));
    const QRect rect(int(pixels.minX()), int(pixels.minY()), int(pixels.width()), int(pixels.height()));
    if (!image.rect().contains(rect))
        return std::nullopt;
    return Area {image, rect};
}

QImage FrozenScreens::crop(const Screen& screen, const Rect& region) const
{
    const std::optional<Area> found = area(screen, region);
    return found ? found->image.copy(found->rect) : QImage();
}

