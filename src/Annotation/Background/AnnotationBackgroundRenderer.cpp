/*
 * Renders an image's drop shadow, a blurred backdrop made from the picture itself, and a small
 * blurred preview. Rects arrive in points and become pixels here, through cropPixelRect for the
 * backdrop and a painter transform for the shadow. The blurs run on reduced bitmaps to bound their
 * cost. No state is kept between calls, so results can be cached by their inputs.
 */
#include "Annotation/Background/AnnotationBackgroundRenderer.h"

#include "Annotation/Redaction/GaussianBlurFilter.h"
#include "Utilities/RectRules.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

double roundHalfAway(double value)
{
    return std::round(value);
}

// Keeps the picture's alpha as black at `strength` of it.
void toShadowSilhouette(QImage& image, double strength)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Black premultiplied by any alpha is still zero, so only the top byte is set: alpha
            // 200 at strength 0.225 becomes 45, or 0x2D000000.
            const double alpha = (line[x] >> 24) * strength;
            line[x] = static_cast<uint32_t>(std::clamp(std::lround(alpha), 0L, 255L)) << 24;
        }
    }
}

}  // namespace

namespace AnnotationBackgroundRenderer {

// Rounds the edges, not the size: with s = 2 and i running from x = 10 to 110, a crop from 15.2 to
// 40.3 spans 10 to 61 and is 51 wide. A crop outside the image still yields one pixel at the
// nearest edge, provided i itself covers at least one pixel.
QRect cropPixelRect(const QRectF& c, const QRectF& i, double s)
{
    const double width = roundHalfAway(s * i.width());
    const double height = roundHalfAway(s * i.height());
    const double left = std::clamp(roundHalfAway(s * (c.left() - i.left())), 0.0, width);
    const double right = std::clamp(roundHalfAway(s * (c.right() - i.left())), 0.0, width);
    const double top = std::clamp(roundHalfAway(s * (c.top() - i.top())), 0.0, height);
    const double bottom = std::clamp(roundHalfAway(s * (c.bottom() - i.top())), 0.0, height);
    return QRect(static_cast<int>(std::min(left, width - 1)), static_cast<int>(std::min(top, height - 1)),
                 static_cast<int>(std::max(1.0, right - left)), static_cast<int>(std::max(1.0, bottom - top)));
}

std::optional<AnnotationBackgroundShadow> shadowImage(const QImage& source, const std::optional<QRectF>& cropRect,
                                                      const QRectF& imageDrawRect,
                                                      const AnnotationBackgroundStyle& style)
{
    const double strength = style.shadow;
    if (!(strength > 0) || !std::isfinite(strength))
        return std::nullopt;
    const QRectF picture = (cropRect ? *cropRect : imageDrawRect).normalized();
    const double blur = 40 * strength;
    const double offset = 12 * strength;
    // Room for the shift plus three blur deviations, so the shadow fades out before the bitmap
    // ends. At strength 0.5 the blur is 20, the offset 6 and the reach 66.
    const double reach = offset + 3 * blur;
    const QRectF covered = insetOrNull(picture, -reach, -reach);
    if (covered.isNull() || covered.isEmpty())
        return std::nullopt;
    // Caps the longer side at 1024 pixels and the scale at 2: a 200 x 100 picture with reach 66
    // covers 332 x 232 and renders at 664 x 464.
    const double k = std::min(1024.0 / std::max(covered.width(), covered.height()), 2.0);
    const int width = static_cast<int>(std::max(1.0, roundHalfAway(covered.width() * k)));
    const int height = static_cast<int>(std::max(1.0, roundHalfAway(covered.height() * k)));
    QImage silhouette(width, height, QImage::Format_ARGB32_Premultiplied);
    if (silhouette.isNull())
        return std::nullopt;
    silhouette.fill(Qt::transparent);
    {
        QPainter painter(&silhouette);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setTransform(QTransform(k, 0, 0, k, -covered.left() * k, -covered.top() * k));
        const double radius = std::max(0.0, std::min({style.cornerRadius, picture.width() / 2, picture.height() / 2}));
        QPainterPath clip;
        clip.addRoundedRect(picture.normalized(), radius, radius);
        painter.setClipPath(clip);
        painter.drawImage(imageDrawRect.normalized(), source);
    }
    // Runs after the clipped picture is drawn, so its transparent parts and cut corners cast no
    // shadow.
    toShadowSilhouette(silhouette, 0.45 * strength);
    const QImage blurred =
        GaussianBlurFilter::blurred(silhouette, blur * k, GaussianBlurFilter::EdgeMode::transparent);
    QImage shadow(width, height, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        // Downwards on screen is more rows.
        QPainter painter(&shadow);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QPointF(0, offset * k), blurred);
    }
    return AnnotationBackgroundShadow{shadow, reach};
}

QImage blurredBackdrop(const QImage& source, const std::optional<QRectF>& cropRect, const QRectF& imageDrawRect,
                       double amount)
{
    if (!(imageDrawRect.width() > 0))
        return {};
    QImage picture = source;
    if (cropRect) {
        const double pixelsPerPoint = source.width() / imageDrawRect.width();
        picture = source.copy(cropPixelRect(*cropRect, imageDrawRect, pixelsPerPoint));
        if (picture.isNull())
            return {};
    }
    const QImage small = downscaled(picture, 512);
    if (small.isNull())
        return {};
    // The radius is in pixels of the reduced picture: an amount of 0 or NaN gives 4, 0.5 gives 24,
    // and 1 or more gives 44.
    const double radius = amount > 0 ? 4 + 40 * std::min(amount, 1.0) : 4;
    return GaussianBlurFilter::blurred(small, radius, GaussianBlurFilter::EdgeMode::clamp);
}

void drawAspectFilled(const QImage& image, const QRectF& rect, QPainter& painter)
{
    painter.fillRect(rect, Qt::white);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (image.width() < 1 || image.height() < 1) {
        painter.drawImage(rect, image);
        return;
    }
    // The larger ratio covers the whole rect: 400 x 200 into 100 x 100 scales by 0.5 to 200 x 100
    // and sticks out 50 on the left and right. No clip is set here, so the overhang is painted
    // unless the caller clips.
    const double scale = std::max(rect.width() / image.width(), rect.height() / image.height());
    const QSizeF size(image.width() * scale, image.height() * scale);
    painter.drawImage(QRectF(QPointF(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2),
                             size),
                      image);
}

QImage downscaled(const QImage& image, int maxSide)
{
    const int longer = std::max(image.width(), image.height());
    if (longer < 1)
        return {};
    // Never enlarges. The lower bound of 1 below keeps thin pictures alive: 4000 x 3 at 512 scales
    // by 0.128 to 512 x 1, not 512 x 0.
    const double scale = std::min(static_cast<double>(maxSide) / longer, 1.0);
    const int width = static_cast<int>(std::max(1.0, roundHalfAway(image.width() * scale)));
    const int height = static_cast<int>(std::max(1.0, roundHalfAway(image.height() * scale)));
    // Premultiplied before scaling, so colour hidden in transparent pixels does not bleed into
    // their neighbours.
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                        .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    result.detach();  // always a new bitmap, also at scale 1
    return result;
}

QImage blurPreview(const QImage& image, int maxSide)
{
    const QImage small = downscaled(image, maxSide);
    if (small.isNull())
        return {};
    // Flattened onto white before the blur, so the picture it works on is opaque even when the
    // source has transparency.
    QImage opaque(small.size(), QImage::Format_ARGB32_Premultiplied);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, small);
    }
    return GaussianBlurFilter::blurred(opaque, 6, GaussianBlurFilter::EdgeMode::clamp);
}

}  // namespace AnnotationBackgroundRenderer
