/*
 * Works in two passes that share no state. The first paints the visible shapes, in list order,
 * onto a copy of the source pixels. The second takes a finished picture and stacks fill, shadow
 * and rounded picture on a larger canvas. Points become pixels through the painter's transform in
 * the first pass and through an explicit factor in the second. Either pass gives a null image on
 * failure, so callers must test the result.
 */
#include "Annotation/Rendering/ImageCompositor.h"

#include "Annotation/Shapes/Annotation.h"
#include "Annotation/Background/AnnotationBackgroundRenderer.h"
#include "Annotation/Rendering/AnnotationPainting.h"
#include "Annotation/Rendering/AnnotationRenderContext.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// The channels are fractions, not 0 to 255 values, and fromRgbF takes floats in Qt 6, hence the
// casts.
QColor toQColor(const AnnotationBackgroundColor& color)
{
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

}  // namespace

namespace ImageCompositor {

QImage composite(const QImage& source, const QList<std::shared_ptr<Annotation>>& annotations,
                 const QRectF& imageDrawRect)
{
    // The negated comparison refuses NaN sizes along with zero and negative ones.
    if (!(imageDrawRect.width() > 0) || !(imageDrawRect.height() > 0))
        return {};
    const int width = source.width();
    const int height = source.height();
    if (width < 1 || height < 1)
        return {};
    // The render context keeps reading the untouched source, so the shapes draw on a copy. A capture's pixels
    // (RGB32, each 0xffRRGGBB) already are premultiplied ones: read in place, not converted into a second copy.
    const QImage premultiplied = source.format() == QImage::Format_RGB32
        ? QImage(source.constBits(), width, height, source.bytesPerLine(), QImage::Format_ARGB32_Premultiplied)
        : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // In the RGB32 case `premultiplied` only borrows the source's bytes, so the source must
    // outlive it; the deep copy gives the result its own memory.
    QImage output = premultiplied.copy();
    if (output.isNull())
        return {};
    QPainter painter(&output);
    AnnotationPainting::applyDefaultHints(painter);
    painter.setTransform(AnnotationPainting::canvasToPixels(imageDrawRect, width, height));

    AnnotationRenderContext renderContext(premultiplied, imageDrawRect);
    // Has to be set before the loop: it makes a redaction box fall back to opaque black, and
    // replace pixels instead of blending, when it draws.
    renderContext.setForExport(true);
    for (const std::shared_ptr<Annotation>& annotation : annotations) {
        if (!annotation || annotation->isHidden())
            continue;
        // Shapes leave their pen or composition mode changed, so without this pair one shape's
        // settings would leak into the next.
        painter.save();
        annotation->draw(painter, &renderContext);
        painter.restore();
    }
    painter.end();
    return output;
}

QImage frame(const QImage& image, const AnnotationBackgroundStyle& background, const QImage& source,
             const std::optional<QRectF>& cropRect, const QRectF& imageDrawRect)
{
    if (!(imageDrawRect.width() > 0))
        return {};
    const auto* blurFill = std::get_if<AnnotationBackgroundFills::Blur>(&background.fill);
    const QImage backdrop = blurFill
        ? AnnotationBackgroundRenderer::blurredBackdrop(source, cropRect, imageDrawRect, blurFill->amount)
        : QImage();
    const auto shadow = AnnotationBackgroundRenderer::shadowImage(source, cropRect, imageDrawRect, background);
    // Taken from the source, not from `image`, which may be cropped and no longer match the draw
    // rect. A source 2000 pixels wide on a rect 1000 points wide gives 2; a null source gives 0
    // and is refused below.
    const double pixelsPerPoint = source.width() / imageDrawRect.width();
    if (!(pixelsPerPoint > 0))
        return {};
    // Rounded to whole pixels so the picture lands on the pixel grid. At 2 pixels per point a
    // padding of 20 gives 40, and an 800 × 600 image an 880 × 680 output.
    const double pad = std::round(pixelsPerPoint * background.padding);
    if (!std::isfinite(pad))
        return {};
    const double outputWidth = image.width() + 2 * pad;
    const double outputHeight = image.height() + 2 * pad;
    // Checked while still double, because converting an out-of-range double to int is undefined. A
    // negative padding can also bring a side below 1.
    if (outputWidth < 1 || outputHeight < 1 || outputWidth > 1.0e5 || outputHeight > 1.0e5)
        return {};
    const int width = static_cast<int>(outputWidth);
    const int height = static_cast<int>(outputHeight);
    QImage output(width, height, QImage::Format_ARGB32_Premultiplied);
    if (output.isNull())
        return {};
    // A new QImage has uninitialised pixels, which would show through a translucent fill.
    output.fill(Qt::transparent);
    QPainter painter(&output);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF whole(0, 0, output.width(), output.height());

    if (const auto* solid = std::get_if<AnnotationBackgroundFills::Solid>(&background.fill)) {
        painter.fillRect(whole, toQColor(solid->color));
    } else if (const auto* gradient = std::get_if<AnnotationBackgroundFills::Gradient>(&background.fill)) {
        // Top-left to bottom-right of the frame, extended past both ends.
        QLinearGradient linear(whole.topLeft(), whole.bottomRight());
        linear.setColorAt(0, toQColor(gradient->start));
        linear.setColorAt(1, toQColor(gradient->end));
        linear.setSpread(QGradient::PadSpread);
        painter.fillRect(whole, linear);
    } else if (const auto* picture = std::get_if<AnnotationBackgroundFills::Image>(&background.fill)) {
        painter.save();
        painter.setClipRect(whole);
        AnnotationBackgroundRenderer::drawAspectFilled(picture->image.image ? *picture->image.image : QImage(), whole,
                                                       painter);
        painter.restore();
    } else if (!backdrop.isNull()) {
        painter.save();
        painter.setClipRect(whole);
        AnnotationBackgroundRenderer::drawAspectFilled(backdrop, whole, painter);
        painter.restore();
    } else {
        // Also reached by a blur fill whose backdrop came back null, so the frame still gets an
        // opaque grey.
        painter.fillRect(whole, QColor::fromRgbF(0.45f, 0.45f, 0.45f));
    }

    const QRectF pictureRect(pad, pad, image.width(), image.height());
    if (shadow) {
        // `reach` is in points; the shadow image is stretched over the picture plus that margin on
        // each side.
        const double reach = shadow->reach * pixelsPerPoint;
        painter.drawImage(pictureRect.adjusted(-reach, -reach, reach, reach), shadow->image);
    }
    // At most half the shorter side, so a 40 × 30 image stops at 15, and never negative.
    const double radius = std::max(
        0.0, std::min({pixelsPerPoint * background.cornerRadius, image.width() / 2.0, image.height() / 2.0}));
    QPainterPath clip;
    clip.addRoundedRect(pictureRect, radius, radius);
    // Set only after the shadow is drawn, since the clip would cut away everything outside the
    // rounded picture.
    painter.setClipPath(clip);
    painter.drawImage(pictureRect, image);
    painter.end();
    return output;
}

}  // namespace ImageCompositor
