/*
 * Computes the geometry of a selection's border, handles, badge and grab areas, and paints them
 * with a QPainter. The drawing functions take their rectangles from the geometry functions beside
 * them, so a changed measure moves both. Shadows are built from translucent strokes by strokeGlow
 * and go under the final white shape. Nothing is stored between calls, and the painter's settings
 * are restored after the drawings that change them.
 */
#include "Capture/Overlay/CaptureOverlayStyle.h"

#include "Utilities/RectRules.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace CaptureOverlayStyle {
namespace {

QColor black(double alpha) { return QColor::fromRgbF(0, 0, 0, float(alpha)); }
QColor white(double alpha) { return QColor::fromRgbF(1, 1, 1, float(alpha)); }

const QColor kOuterFrost = white(0.02);
const QColor kBorder = white(0.96);
const QColor kBorderShadow = black(0.18);
const QColor kHandleOuterShadow = black(0.2);
const QColor kHandleInnerShadow = black(0.6);
// Used by cornerPath for drawing and by marksReach for the repaint distance, so the two stay in
// step.
constexpr double kCornerArm = 16;

QPointF toPainter(const QPointF& point)
{
    return {point.x(), point.y()};
}

// A cheap stand-in for a Gaussian shadow with zero offset: the shape stroked in widening, faint rings whose
// alphas add up to the shadow colour's.
void strokeGlow(QPainter& painter, const QPainterPath& path, double baseWidth, double blur, const QColor& colour,
                Qt::PenCapStyle cap = Qt::RoundCap)
{
    // At least two rings are drawn even for a small blur. A blur of 20 gives 10 rings, and a
    // shadow alpha of 0.18 then becomes 0.018 for each.
    const int rings = std::max(2, int(std::ceil(blur / 2)));
    QColor ring = colour;
    ring.setAlphaF(float(colour.alphaF() / rings));
    // From the widest ring to the narrowest, so the paint builds up towards the shape. With base
    // width 2 and blur 20 the pens run from 42 down to 6, the widest reaching 21 points to either
    // side of the path.
    for (int i = rings; i >= 1; --i) {
        QPen pen(ring, baseWidth + 2 * blur * i / rings, Qt::SolidLine, cap, Qt::RoundJoin);
        painter.strokePath(path, pen);
    }
}

QPainterPath cornerPath(const QRectF& r)
{
    const double a = kCornerArm;
    const QPointF polylines[4][3] = {
        {{r.left(), r.top() + a}, {r.left(), r.top()}, {r.left() + a, r.top()}},
        {{r.right() - a, r.top()}, {r.right(), r.top()}, {r.right(), r.top() + a}},
        {{r.left(), r.bottom() - a}, {r.left(), r.bottom()}, {r.left() + a, r.bottom()}},
        {{r.right() - a, r.bottom()}, {r.right(), r.bottom()}, {r.right(), r.bottom() - a}},
    };
    QPainterPath path;
    // Each moveTo begins a separate open line, so the four corner marks are not joined along the
    // sides. The arm's length does not shrink with the rectangle.
    for (const auto& line : polylines) {
        path.moveTo(toPainter(line[0]));
        path.lineTo(toPainter(line[1]));
        path.lineTo(toPainter(line[2]));
    }
    return path;
}

qint64 roundedHalfAway(double value)
{
    return qint64(std::round(value));  // std::round rounds halves away from zero
}

}  // namespace

const std::vector<Handle>& allHandles()
{
    static const std::vector<Handle> handles = {Handle::topLeft, Handle::top, Handle::topRight, Handle::right,
                                                Handle::bottomRight, Handle::bottom, Handle::bottomLeft, Handle::left};
    return handles;
}

QColor outerMaskColor()
{
    return black(0.52);
}

void drawMask(QPainter& painter, const QRectF& outer, const QRectF& selection)
{
    // Even-odd of two whole-point rectangles is their exclusive or; filled as rectangles it stays cheap when the
    // painter is clipped to a small repaint area.
    const auto whole = [](const QRectF& rect) { return rect.toAlignedRect(); };
    // The rectangles of a QRegion do not overlap, so the translucent colours land once on each
    // pixel. The selection should lie within the outer rectangle: the exclusive or would also dim
    // a part sticking out of it.
    const QRegion dimmed = QRegion(whole(outer)).xored(QRegion(whole(selection)));
    const QColor mask = outerMaskColor();
    for (const QRect& part : dimmed) {
        painter.fillRect(part, mask);
        painter.fillRect(part, kOuterFrost);
    }
}

double marksReach(const QRectF& rect)
{
    const QRectF r = rect.normalized();
    // A rectangle of 300 × 200 gives 16. One of 100 × 10 gives 22, because its 16-point arms run 6
    // points past the opposite side.
    return 16 + std::max(0.0, kCornerArm - std::min(r.width(), r.height()));
}

QRectF borderStrokeRect(const QRectF& rect, double strokeWidth)
{
    // A stroke is centred on its path, so half of it falls outside. For a width of 2, a rectangle
    // at 10, 10 of 100 × 50 becomes 11, 11 of 98 × 48, and the line then fills the outermost 2
    // points.
    return outwardIntegral(insetOrNull(rect, strokeWidth / 2, strokeWidth / 2));
}

void drawSelectionBorder(QPainter& painter, const QRectF& rect, double strokeWidth)
{
    QPainterPath path;
    path.addRect(borderStrokeRect(rect, strokeWidth).normalized());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The glow comes first, because its rings also cover the place where the line itself goes.
    strokeGlow(painter, path, strokeWidth, 20, kBorderShadow, Qt::SquareCap);
    painter.strokePath(path, QPen(kBorder, strokeWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.restore();
}

void drawCornerHandles(QPainter& painter, const QRectF& rect)
{
    const QPainterPath path = cornerPath(rect.normalized());
    const QPen pen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    strokeGlow(painter, path, 4, 4, kHandleOuterShadow);
    painter.strokePath(path, pen);
    // This tighter shadow is stroked over the white marks and darkens them, so the same white
    // stroke is repeated afterwards to bring them back.
    strokeGlow(painter, path, 4, 1, kHandleInnerShadow);
    painter.strokePath(path, pen);
    painter.restore();
}

std::vector<QRectF> edgeHandlePillRects(const QRectF& rect)
{
    const QRectF r = rect.normalized();
    // Each pill straddles its side, 2 points out and 2 in. For a rectangle at 0, 0 of 100 × 60 the
    // top pill starts at 40, -2.
    return {
        {r.center().x() - 10, r.top() - 2, 20, 4},
        {r.center().x() - 10, r.bottom() - 2, 20, 4},
        {r.left() - 2, r.center().y() - 10, 4, 20},
        {r.right() - 2, r.center().y() - 10, 4, 20},
    };
}

void drawEdgeHandles(QPainter& painter, const QRectF& rect)
{
    QPainterPath path;
    for (const QRectF& pill : edgeHandlePillRects(rect))
        path.addRoundedRect(pill.normalized(), 2, 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A base width of 0 makes the shadow spread from the pills' outlines, since they are filled
    // shapes and not strokes. As with the corners, the second fill covers the shadow that fell
    // inside them.
    strokeGlow(painter, path, 0, 4, kHandleOuterShadow);
    painter.fillPath(path, Qt::white);
    strokeGlow(painter, path, 0, 1, kHandleInnerShadow);
    painter.fillPath(path, Qt::white);
    painter.restore();
}

QString selectionSizeLabel(const QRectF& rect)
{
    // A selection of 99.5 × 40.4 reads "100 × 40".
    return QString::number(roundedHalfAway(rect.width())) + QStringLiteral(" \u00D7 ")
        + QString::number(roundedHalfAway(rect.height()));
}

QFont badgeFont()
{
    QFont font;
    // A size in pixels keeps the text from changing with the screen's logical DPI, as a size in
    // points would.
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    return font;
}

QRectF selectionBadgeRect(const QRectF& rect, double textWidth, double textHeight, double viewHeight)
{
    const QRectF r = rect.normalized();
    // The extra 18 and 10 are the padding of 9 on the left and right and 5 above and below.
    // drawSelectionBadge places its text with the same 9 and 5, so these numbers must change
    // together.
    const double width = textWidth + 18;
    const double height = textHeight + 10;
    // With a badge 25 high, a view 600 high and a selection ending at 590, the wanted 598 gives
    // way to 563, and the badge then lies over the selection.
    const double y = std::min(r.bottom() + 8, viewHeight - 12 - height);
    return outwardIntegral(QRectF(r.center().x() - width / 2, y, width, height));
}

void drawSelectionBadge(QPainter& painter, const QRectF& rect, double viewHeight)
{
    const QString text = selectionSizeLabel(rect);
    const QFont font = badgeFont();
    const QFontMetricsF metrics(font);
    // Rounded up so that the text rectangle is never smaller than the measured text.
    const double textWidth = std::ceil(metrics.horizontalAdvance(text));
    const double textHeight = std::ceil(metrics.height());
    const QRectF badge = selectionBadgeRect(rect, textWidth, textHeight, viewHeight);
    const QRectF onPainter = badge.normalized();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.addRoundedRect(onPainter, 5, 5);
    painter.fillPath(path, black(0.74));
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRectF textRect(badge.left() + 9, badge.top() + 5, textWidth, textHeight);
    painter.drawText(textRect.normalized(), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

std::vector<std::pair<Handle, QRectF>> cornerHitRects(const QRectF& rect)
{
    const QRectF r = rect.normalized();
    return {
        {Handle::topLeft, {r.left() - 6, r.top() - 6, 28, 28}},
        {Handle::topRight, {r.right() - 22, r.top() - 6, 28, 28}},
        {Handle::bottomLeft, {r.left() - 6, r.bottom() - 22, 28, 28}},
        {Handle::bottomRight, {r.right() - 22, r.bottom() - 22, 28, 28}},
    };
}

std::vector<std::pair<Handle, QRectF>> edgeHandleRects(const QRectF& rect)
{
    const QRectF r = rect.normalized();
    return {
        {Handle::top, {r.center().x() - 18, r.top() - 10, 36, 20}},
        {Handle::bottom, {r.center().x() - 18, r.bottom() - 10, 36, 20}},
        {Handle::left, {r.left() - 10, r.center().y() - 18, 20, 36}},
        {Handle::right, {r.right() - 10, r.center().y() - 18, 20, 36}},
    };
}

std::optional<Handle> handle(const QPointF& point, const QRectF& rect)
{
    // On a small selection the areas overlap and the order decides. In one of 40 × 40 at 0, 0, the
    // point 10, 5 lies in both the top-left and the top area and gives topLeft. Among the corners,
    // too, the first match wins.
    for (const auto& [handle, area] : cornerHitRects(rect)) {
        if (containsHalfOpen(area, point))
            return handle;
    }
    for (const auto& [handle, area] : edgeHandleRects(rect)) {
        if (containsHalfOpen(area, point))
            return handle;
    }
    return std::nullopt;
}

}  // namespace CaptureOverlayStyle
