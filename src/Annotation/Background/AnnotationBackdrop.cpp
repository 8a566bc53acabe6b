/*
 * Supplies the editor's work surface in pieces that can be painted for one dirty rect. The dots
 * come as a strip image whose width stripWidth rounds to the grid, and stripTops tells where to
 * repeat it downwards. canvasEdgeNeedsRedraw decides whether drawCanvasEdge, which blurs a new
 * shadow on each call, has to run. The strips are opaque, so they must be painted before the
 * canvas edge.
 */
#include "Annotation/Background/AnnotationBackdrop.h"

#include "Annotation/Redaction/GaussianBlurFilter.h"
#include "Utilities/RectRules.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace AnnotationBackdrop {

QColor baseColor(bool dark)
{
    return dark ? QColor::fromRgbF(0.125f, 0.125f, 0.133f) : QColor::fromRgbF(0.949f, 0.949f, 0.957f);
}

QColor dotColor(bool dark)
{
    return dark ? QColor::fromRgbF(0.204f, 0.204f, 0.216f) : QColor::fromRgbF(0.871f, 0.871f, 0.894f);
}

QColor canvasBorderColor(bool dark)
{
    return dark ? QColor::fromRgbF(1, 1, 1, 0.16f) : QColor::fromRgbF(0, 0, 0, 0.13f);
}

QColor canvasShadowColor(bool dark)
{
    return QColor::fromRgbF(0, 0, 0, dark ? 0.5f : 0.16f);
}

// Rounds up to whole grid steps: 100 gives ceil(6.25) = 7 steps, so 112. Zero, negative and NaN
// widths give 16, because std::max keeps its first argument unless the second is greater.
double stripWidth(double viewWidth)
{
    return std::max(gridPitch, gridPitch * std::ceil(viewWidth / gridPitch));
}

QImage makeTextureStrip(double width, double scale, bool dark)
{
    const double pixelWidth = std::round(width * scale);
    const double pixelHeight = std::round(stripHeight * scale);
    // Checked while still doubles, since casting NaN or an oversized value to int is undefined.
    if (!std::isfinite(pixelWidth) || !std::isfinite(pixelHeight) || pixelWidth < 1 || pixelHeight < 1
        || pixelWidth > 1.0e5)
        return {};
    QImage strip(static_cast<int>(pixelWidth), static_cast<int>(pixelHeight), QImage::Format_RGB32);
    if (strip.isNull())
        return {};
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.fillRect(QRectF(0, 0, width, stripHeight), baseColor(dark));
    QPainterPath dots;
    dots.setFillRule(Qt::WindingFill);
    const double radius = dotDiameter / 2;
    for (double x = 0; x <= width; x += gridPitch) {
        for (double y : {0.0, stripHeight})
            dots.addEllipse(QPointF(x, y), radius, radius);
    }
    painter.fillPath(dots, dotColor(dark));
    return strip;
}

std::vector<double> stripTops(const QRectF& dirtyRect)
{
    std::vector<double> tops;
    if (!(dirtyRect.width() > 0) || !(dirtyRect.height() > 0))
        return tops;
    // Tops are multiples of 16 counted from y = 0, not from the dirty rect, so a partial repaint
    // puts the dots where a full one does: 20 to 50 gives 16, 32 and 48, and a top of -5 starts at
    // -16.
    for (double y = stripHeight * std::floor(dirtyRect.top() / stripHeight); y < dirtyRect.bottom(); y += stripHeight)
        tops.push_back(y);
    return tops;
}

bool canvasEdgeNeedsRedraw(const QRectF& canvasRect, const QRectF& dirtyRect)
{
    if (!(canvasRect.width() > 0) || !(canvasRect.height() > 0))
        return false;
    const QRectF band = insetOrNull(canvasRect, -edgeBand, -edgeBand);
    const QRectF inside = insetOrNull(canvasRect, 1, 1);
    // A dirty rect at least one point inside the canvas on all sides is skipped; a canvas too
    // small to have such an inside is redrawn whenever the band is touched.
    return dirtyRect.intersects(band) && (inside.isNull() || !inside.contains(dirtyRect));
}

void drawCanvasEdge(const QRectF& canvasRect, QPainter& painter, bool dark)
{
    if (!(canvasRect.width() > 0) || !(canvasRect.height() > 0))
        return;
    const QRectF canvas = canvasRect.normalized();
    // The shadow: the canvas's silhouette blurred (a blur radius reads as about two deviations) and moved down.
    const double sigma = shadowBlur / 2;
    // Sigma is 7, so the margin is 21, where a Gaussian has almost faded out: a 200 x 100 canvas
    // gets a 242 x 142 silhouette.
    const int margin = static_cast<int>(std::ceil(3 * sigma));
    const QSize size(static_cast<int>(std::ceil(canvas.width())) + 2 * margin,
                     static_cast<int>(std::ceil(canvas.height())) + 2 * margin);
    if (size.width() < 1e5 && size.height() < 1e5) {
        QImage silhouette(size, QImage::Format_ARGB32_Premultiplied);
        silhouette.fill(Qt::transparent);
        {
            QPainter shape(&silhouette);
            shape.fillRect(QRectF(margin, margin, canvas.width(), canvas.height()), canvasShadowColor(dark));
        }
        const QImage shadow = GaussianBlurFilter::blurred(silhouette, sigma, GaussianBlurFilter::EdgeMode::transparent);
        painter.drawImage(QPointF(canvas.left() - margin, canvas.top() - margin + shadowOffset), shadow);
    }
    painter.fillRect(canvas.normalized(), baseColor(dark));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(canvasBorderColor(dark), 1));
    painter.setBrush(Qt::NoBrush);
    // Half a point outwards puts the 1-point stroke just outside the canvas, so it covers none of
    // the fill.
    painter.drawRect(insetOrNull(canvas, -0.5, -0.5).normalized());
    painter.restore();
}

}  // namespace AnnotationBackdrop
