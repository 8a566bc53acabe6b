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

QImage FrozenScreens::crop(const Screen& screen, const Rect& region) const
{
    const std::optional<FrozenScreenFrame> frozen = frame(screen);
    if (!frozen || frozen->image.isNull() || !region.standardized().intersects(frozen->screenFrame))
        return {};
    const QImage& image = frozen->image;
    const Rect pixels = ScreenCaptureService::pixelAlignedCropRect(region, frozen->screenFrame, frozen->pointPixelScale,
                                                                   Size(image.width(), image.height()));
    const QRect area(int(pixels.minX()), int(pixels.minY()), int(pixels.width()), int(pixels.height()));
    if (!image.rect().contains(area))
        return {};
    return image.copy(area);
}
