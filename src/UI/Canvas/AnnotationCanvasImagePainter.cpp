/*
 * Paints the layers of the canvas's picture in widget pixels, leaving their order to the caller.
 * Geometry is worked out in canvas points and taken to the widget by the scene's mapping. The
 * backdrop's blur and the shadow come from the bitmap cache. The image itself takes one of two
 * paths: up to one device pixel per display point it is blitted from a pixmap scaled beforehand,
 * and above that only the source pixels under the dirty area are drawn.
 */
#include "UI/Canvas/AnnotationCanvasImagePainter.h"

#include "Annotation/Background/AnnotationBackgroundRenderer.h"
#include "Annotation/Editing/AnnotationCanvasLayout.h"
#include "Utilities/RectRules.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QColor frameColor(const AnnotationBackgroundColor& color)
{
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.alpha));
}

QRectF wholeImage(const AnnotationCanvasImagePainter::Scene& scene)
{
    return QRectF(0, 0, scene.imageDisplaySize.width(), scene.imageDisplaySize.height());
}

}  // namespace

void AnnotationCanvasImagePainter::drawBackdrop(QPainter& painter, const QRect& dirty, const Scene& scene)
{
    const AnnotationBackgroundStyle* style = scene.frame;
    if (!style) {
        painter.fillRect(dirty, scene.surface);
        return;
    }
    const QRectF bounds = scene.widgetRect;
    if (const auto* solid = std::get_if<AnnotationBackgroundFills::Solid>(&style->fill)) {
        painter.fillRect(dirty, frameColor(solid->color));
    } else if (const auto* gradient = std::get_if<AnnotationBackgroundFills::Gradient>(&style->fill)) {
        // The gradient spans the whole widget, not the dirty part, so areas repainted at different
        // times join without a seam.
        QLinearGradient fill(bounds.topLeft(), bounds.bottomRight());
        fill.setColorAt(0, frameColor(gradient->start));
        fill.setColorAt(1, frameColor(gradient->end));
        fill.setSpread(QGradient::PadSpread);
        painter.fillRect(dirty, fill);
    } else if (const auto* image = std::get_if<AnnotationBackgroundFills::Image>(&style->fill)) {
        if (image->image.image && !image->image.image->isNull())
            AnnotationBackgroundRenderer::drawAspectFilled(*image->image.image, bounds, painter);
        else
            painter.fillRect(dirty, Qt::white);
    } else {
        // What remains is the fill made from the screenshot itself. Without an image, or when the
        // cache returns a null one, a mid grey takes its place.
        const QImage blurred = scene.image.isNull()
            ? QImage()
            : m_backgroundBitmaps.blurredBackdrop(scene.image, scene.cropRect, wholeImage(scene), *style);
        if (blurred.isNull())
            painter.fillRect(dirty, QColor::fromRgbF(0.45f, 0.45f, 0.45f));
        else
            AnnotationBackgroundRenderer::drawAspectFilled(blurred, bounds, painter);
    }
}

void AnnotationCanvasImagePainter::drawShadow(QPainter& painter, const Scene& scene)
{
    if (!scene.frame || !(scene.frame->shadow > 0))
        return;
    const std::optional<AnnotationBackgroundShadow> shadow =
        m_backgroundBitmaps.cachedShadow(scene.image, scene.cropRect, wholeImage(scene), *scene.frame);
    if (!shadow)
        return;
    const QRectF picture = AnnotationCanvasLayout::imageRect(scene.imageDisplaySize, scene.cropRect);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The shadow's bitmap extends beyond the picture by `reach` on every side, hence the negative
    // inset: a 100 x 50 picture with a reach of 20 gives a 140 x 90 target before magnification.
    painter.drawImage(scene.mapping.toWidget(insetOrNull(picture, -shadow->reach, -shadow->reach)), shadow->image);
    painter.restore();
}

void AnnotationCanvasImagePainter::clipToFrame(QPainter& painter, const Scene& scene) const
{
    if (!scene.frame)
        return;
    const QRectF picture = AnnotationCanvasLayout::imageRect(scene.imageDisplaySize, scene.cropRect);
    QPainterPath clip;
    const double radius = AnnotationCanvasLayout::clampedCornerRadius(scene.frame->cornerRadius, picture);
    if (radius > 0)
        clip.addRoundedRect(picture.normalized(), radius, radius);
    else
        clip.addRect(picture.normalized());
    // The path is in canvas points, and setClipPath() takes it through the transform in force at
    // that moment. Resetting the transform afterwards leaves the clip where it is, so later
    // drawing uses plain widget pixels and is still clipped.
    painter.setTransform(scene.mapping.transform());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(clip);
    painter.resetTransform();
}

const QPixmap& AnnotationCanvasImagePainter::scaledImage(const Scene& scene)
{
    const double scale = scene.mapping.magnification * scene.devicePixelRatio;
    // QImage's cache key changes when its pixels are modified, so an edited image is scaled anew
    // as well as a replaced one.
    if (m_scaledImageKey != scene.image.cacheKey() || m_scaledImageScale != scale || m_scaledImage.isNull()) {
        // A display size of 1000 x 600 at magnification 0.5 and pixel ratio 1.5 has scale 0.75 and
        // gives a 750 x 450 pixmap, which is painted 500 x 300 widget pixels large. A side that
        // would round to zero is kept at one pixel.
        const QSize size(std::max(1, int(std::lround(scene.imageDisplaySize.width() * scale))),
                         std::max(1, int(std::lround(scene.imageDisplaySize.height() * scale))));
        m_scaledImage = QPixmap::fromImage(scene.image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaledImage.setDevicePixelRatio(scene.devicePixelRatio);
        m_scaledImageKey = scene.image.cacheKey();
        m_scaledImageScale = scale;
    }
    return m_scaledImage;
}

void AnnotationCanvasImagePainter::drawImage(QPainter& painter, const QRect& dirty, const Scene& scene)
{
    const QImage& image = scene.image;
    const QRectF target = scene.mapping.toWidget(wholeImage(scene));
    // The small tolerance keeps a scale of 1 that rounding pushed slightly higher on this path.
    if (scene.mapping.magnification * scene.devicePixelRatio <= 1.0 + 1e-9) {
        // Shrunk: a pre-scaled copy is sharper than scaling on the fly and is only blitted.
        painter.drawPixmap(target.topLeft(), scaledImage(scene));
        return;
    }
    // Enlarged: only the source pixels under the dirty area, drawn as crisp pixels.
    const QRectF visible = target.intersected(QRectF(dirty));
    // An empty target has an empty intersection, so this also guards the divisions by its width
    // and height below.
    if (visible.isEmpty() || image.isNull())
        return;
    // Source pixels per widget pixel. The dirty part is widened to whole source pixels, so a
    // partial repaint lands on the same grid as a full one. For an image 100 pixels wide shown at
    // 400 from x = 0, the factor is 0.25: a dirty span of 10 to 21 takes source pixels 2 to 6 and
    // draws them at 8 to 24.
    const double sx = image.width() / target.width();
    const double sy = image.height() / target.height();
    const double left = std::floor((visible.left() - target.left()) * sx);
    const double top = std::floor((visible.top() - target.top()) * sy);
    // The upper limit stops a rounding error in the ceiling from reaching past the last pixel.
    const double right = std::min<double>(image.width(), std::ceil((visible.right() - target.left()) * sx));
    const double bottom = std::min<double>(image.height(), std::ceil((visible.bottom() - target.top()) * sy));
    const QRectF source(left, top, right - left, bottom - top);
    const QRectF destination(target.left() + left / sx, target.top() + top / sy, source.width() / sx,
                             source.height() / sy);
    painter.drawImage(destination, image, source);
}
