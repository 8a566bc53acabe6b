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

QImage FrozenScreens::cropSharing(const Screen& screen, const Rect& region) const
{
    const std::optional<Area> found = area(screen, region);
    if (!found)
        return {};
    const QImage& image = found->image;
    const uchar* first = image.constBits() + qsizetype(found->rect.y()) * image.bytesPerLine()
        + qsizetype(found->rect.x()) * (image.depth() / 8);
    // Read-only over the frozen pixels (drawing on it copies first), with a share of the frozen image that the
    // result releases when it goes.
    return QImage(first, found->rect.width(), found->rect.height(), image.bytesPerLine(), image.format(),
                  [](void* kept) { delete static_cast<QImage*>(kept); }, new QImage(image));
}
