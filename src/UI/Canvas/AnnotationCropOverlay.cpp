/*
 * Paints the crop session from back to front: the dimming, the grid, the frame, the handles and
 * last the size label. draw() works from the session's rectangle, normalized once, and passes its
 * size in image pixels to drawSizeLabel(). The label measures its text first, asks sizeLabelRect()
 * for room and paints nothing when there is none. No state is kept between calls, and whatever is
 * changed on the painter is restored.
 */
#include "UI/Canvas/AnnotationCropOverlay.h"

#include "Annotation/Crop/AnnotationCropGeometry.h"
#include "Annotation/Crop/AnnotationCropSession.h"
#include "Annotation/Editing/AnnotationHandles.h"
#include "Utilities/RectRules.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace AnnotationCropOverlay {

namespace {

// The label is set at 16× its size and scaled back, so that the tiny canvas sizes of a high zoom still lay out
// smoothly.
constexpr double kFontScale = 16;

QFont labelFont(double size)
{
    // Fixed-pitch digits keep the label from jittering while the crop is dragged.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setWeight(QFont::Medium);
    // Fonts take whole pixel sizes, so rounding after the scaling loses less: 2.75 becomes 44,
    // where unscaled it would become 3. The lower bound is there because a pixel size must be
    // above zero.
    font.setPixelSize(std::max(1, int(std::lround(size * kFontScale))));
    return font;
}

qint64 truncated(double value)
{
    if (!std::isfinite(value))
        return 0;
    // Converting a double beyond the range of qint64 is undefined, so the value is clamped first.
    // The limits also stay below 2^53, where a double still holds whole numbers exactly.
    return qint64(std::clamp(std::trunc(value), -9.0e15, 9.0e15));
}

}  // namespace

double screenPoint(double magnification)
{
    // A zero or negative magnification counts as 0.001, which keeps the result finite and
    // positive: 2 gives 0.5, 0 gives 1000.
    return 1 / std::max(magnification, 0.001);
}

QString sizeText(const QSizeF& pixelSize)
{
    return QStringLiteral("%1 \u00D7 %2").arg(truncated(pixelSize.width())).arg(truncated(pixelSize.height()));
}

std::optional<QRectF> sizeLabelRect(const QSizeF& textSize, const QRectF& cropRect, double magnification)
{
    const double s = screenPoint(magnification);
    const QRectF crop = cropRect.normalized();
    const QSizeF size(textSize.width() + 8 * s, textSize.height() + 4 * s);
    // The box ends 8 screen points short of the crop's right and bottom edges. With s = 1, a 60 ×
    // 14 text and a 200 × 100 crop at the origin, the 68 × 18 box starts at (124, 74) and ends at
    // (192, 92).
    const QRectF box(QPointF(crop.right() - textSize.width() - 16 * s, crop.bottom() - 8 * s - size.height()), size);
    // The same 8 points must be left over on the far sides too, so that box needs a crop wider
    // than 84 and higher than 34. In the negated form, a NaN size also yields no label.
    if (!(crop.width() > box.width() + 16 * s && crop.height() > box.height() + 16 * s))
        return std::nullopt;
    return box;
}

void drawSizeLabel(QPainter& painter, const QSizeF& pixelSize, const QRectF& cropRect, double magnification)
{
    const double s = screenPoint(magnification);
    const QString text = sizeText(pixelSize);
    const QFont font = labelFont(11 * s);
    const QFontMetricsF metrics(font);
    // Measured with the enlarged font, so it is divided back to canvas units before the box is
    // laid out.
    const QSizeF textSize(metrics.horizontalAdvance(text) / kFontScale, metrics.height() / kFontScale);
    const std::optional<QRectF> box = sizeLabelRect(textSize, cropRect, magnification);
    if (!box)
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.6f));
    painter.drawRoundedRect(box->normalized(), 3 * s, 3 * s);
    // Scales the 16× font down.
    painter.translate(box->left() + 4 * s, box->top() + 2 * s);
    painter.scale(1 / kFontScale, 1 / kFontScale);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Text is placed by its baseline, hence the ascent, which is already in the enlarged units
    // that apply after the scaling.
    painter.drawText(QPointF(0, metrics.ascent()), text);
    painter.restore();
}

void draw(QPainter& painter, const AnnotationCropSession& session, const QRectF& bounds, double magnification)
{
    const double s = screenPoint(magnification);
    const QRectF r = session.rect().normalized();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath dim;
    // With odd-even filling, the area inside both rectangles counts as outside, so the crop stays
    // undimmed.
    dim.setFillRule(Qt::OddEvenFill);
    dim.addRect(insetOrNull(bounds, -s, -s).normalized());
    dim.addRect(r.normalized());
    painter.fillPath(dim, QColor::fromRgbF(0, 0, 0, 0.45f));

    QPainterPath grid;
    for (int third = 1; third <= 2; ++third) {
        // A crop from x = 30 with width 90 gets its vertical lines at 60 and 90.
        const double x = r.left() + third * r.width() / 3;
        const double y = r.top() + third * r.height() / 3;
        grid.moveTo(x, r.top());
        grid.lineTo(x, r.bottom());
        grid.moveTo(r.left(), y);
        grid.lineTo(r.right(), y);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.4f), s));
    painter.drawPath(grid);
    painter.setPen(QPen(Qt::white, s));
    painter.drawRect(r.normalized());

    const QColor accent = QGuiApplication::palette().color(QPalette::Highlight);
    painter.setPen(QPen(accent, 1));
    painter.setBrush(Qt::white);
    for (const AnnotationHandle& handle : AnnotationHandles::cornerHandles(r, r) + AnnotationHandles::edgeHandles(r)) {
        // Endpoint handles are skipped before resizeHandle() is asked for, since only the resize
        // handles have a place on the rectangle.
        if (handle.kind.type() == AnnotationHandleKind::Type::segmentEndpoint)
            continue;
        const QPointF center = pointOf(handle.kind.resizeHandle(), r);
        painter.drawRect(QRectF(center.x() - 4, center.y() - 4, 8, 8));
    }

    const QRectF pixels = AnnotationCropGeometry::pixelRect(r, session.imageRect(), session.pixelsPerPoint());
    drawSizeLabel(painter, QSizeF(pixels.width(), pixels.height()), r, magnification);
    painter.restore();
}

}  // namespace AnnotationCropOverlay
