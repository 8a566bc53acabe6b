#include "Capture/Overlay/CaptureOverlayStyle.h"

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
constexpr double kCornerArm = 16;

QPointF toPainter(const Point& point)
{
    return {point.x, point.y};
}

// A cheap stand-in for a Gaussian shadow with zero offset: the shape stroked in widening, faint rings whose
// alphas add up to the shadow colour's.
void strokeGlow(QPainter& painter, const QPainterPath& path, double baseWidth, double blur, const QColor& colour,
                Qt::PenCapStyle cap = Qt::RoundCap)
{
    const int rings = std::max(2, int(std::ceil(blur / 2)));
    QColor ring = colour;
    ring.setAlphaF(float(colour.alphaF() / rings));
    for (int i = rings; i >= 1; --i) {
        QPen pen(ring, baseWidth + 2 * blur * i / rings, Qt::SolidLine, cap, Qt::RoundJoin);
        painter.strokePath(path, pen);
    }
}

QPainterPath cornerPath(const Rect& r)
{
    const double a = kCornerArm;
    const Point polylines[4][3] = {
        {{r.minX(), r.minY() + a}, {r.minX(), r.minY()}, {r.minX() + a, r.minY()}},
        {{r.maxX() - a, r.minY()}, {r.maxX(), r.minY()}, {r.maxX(), r.minY() + a}},
        {{r.minX(), r.maxY() - a}, {r.minX(), r.maxY()}, {r.minX() + a, r.maxY()}},
        {{r.maxX() - a, r.maxY()}, {r.maxX(), r.maxY()}, {r.maxX(), r.maxY() - a}},
    };
    QPainterPath path;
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

void drawMask(QPainter& painter, const Rect& outer, const Rect& selection)
{
    // Even-odd of two whole-point rectangles is their exclusive or; filled as rectangles it stays cheap when the
    // painter is clipped to a small repaint area.
    const auto whole = [](const Rect& rect) { return rect.toQRect(); };
    const QRegion dimmed = QRegion(whole(outer)).xored(QRegion(whole(selection)));
    const QColor mask = outerMaskColor();
    for (const QRect& part : dimmed) {
        painter.fillRect(part, mask);
        painter.fillRect(part, kOuterFrost);
    }
}

double marksReach(const Rect& rect)
{
    const Rect r = rect.standardized();
    return 16 + std::max(0.0, kCornerArm - std::min(r.width(), r.height()));
}

Rect borderStrokeRect(const Rect& rect, double strokeWidth)
{
    return rect.insetBy(strokeWidth / 2, strokeWidth / 2).integral();
}

void drawSelectionBorder(QPainter& painter, const Rect& rect, double strokeWidth)
{
    QPainterPath path;
    path.addRect(borderStrokeRect(rect, strokeWidth).toQRectF());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    strokeGlow(painter, path, strokeWidth, 20, kBorderShadow, Qt::SquareCap);
    painter.strokePath(path, QPen(kBorder, strokeWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.restore();
}

void drawCornerHandles(QPainter& painter, const Rect& rect)
{
    const QPainterPath path = cornerPath(rect.standardized());
    const QPen pen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    strokeGlow(painter, path, 4, 4, kHandleOuterShadow);
    painter.strokePath(path, pen);
    strokeGlow(painter, path, 4, 1, kHandleInnerShadow);
    painter.strokePath(path, pen);
    painter.restore();
}

std::vector<Rect> edgeHandlePillRects(const Rect& rect)
{
    const Rect r = rect.standardized();
    return {
        {r.midX() - 10, r.minY() - 2, 20, 4},
        {r.midX() - 10, r.maxY() - 2, 20, 4},
        {r.minX() - 2, r.midY() - 10, 4, 20},
        {r.maxX() - 2, r.midY() - 10, 4, 20},
    };
}

void drawEdgeHandles(QPainter& painter, const Rect& rect)
{
    QPainterPath path;
    for (const Rect& pill : edgeHandlePillRects(rect))
        path.addRoundedRect(pill.toQRectF(), 2, 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    strokeGlow(painter, path, 0, 4, kHandleOuterShadow);
    painter.fillPath(path, Qt::white);
    strokeGlow(painter, path, 0, 1, kHandleInnerShadow);
    painter.fillPath(path, Qt::white);
    painter.restore();
}

QString selectionSizeLabel(const Rect& rect)
{
    return QString::number(roundedHalfAway(rect.width())) + QStringLiteral(" \u00D7 ")
        + QString::number(roundedHalfAway(rect.height()));
}

QFont badgeFont()
{
    QFont font;
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    return font;
}

Rect selectionBadgeRect(const Rect& rect, double textWidth, double textHeight, double viewHeight)
{
    const Rect r = rect.standardized();
    const double width = textWidth + 18;
    const double height = textHeight + 10;
    const double y = std::min(r.maxY() + 8, viewHeight - 12 - height);
    return Rect(r.midX() - width / 2, y, width, height).integral();
}

void drawSelectionBadge(QPainter& painter, const Rect& rect, double viewHeight)
{
    const QString text = selectionSizeLabel(rect);
    const QFont font = badgeFont();
    const QFontMetricsF metrics(font);
    const double textWidth = std::ceil(metrics.horizontalAdvance(text));
    const double textHeight = std::ceil(metrics.height());
    const Rect badge = selectionBadgeRect(rect, textWidth, textHeight, viewHeight);
    const QRectF onPainter = badge.toQRectF();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.addRoundedRect(onPainter, 5, 5);
    painter.fillPath(path, black(0.74));
    painter.setFont(font);
    painter.setPen(Qt::white);
    const Rect textRect(badge.minX() + 9, badge.minY() + 5, textWidth, textHeight);
    painter.drawText(textRect.toQRectF(), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

std::vector<std::pair<Handle, Rect>> cornerHitRects(const Rect& rect)
{
    const Rect r = rect.standardized();
    return {
        {Handle::topLeft, {r.minX() - 6, r.minY() - 6, 28, 28}},
        {Handle::topRight, {r.maxX() - 22, r.minY() - 6, 28, 28}},
        {Handle::bottomLeft, {r.minX() - 6, r.maxY() - 22, 28, 28}},
        {Handle::bottomRight, {r.maxX() - 22, r.maxY() - 22, 28, 28}},
    };
}

std::vector<std::pair<Handle, Rect>> edgeHandleRects(const Rect& rect)
{
    const Rect r = rect.standardized();
    return {
        {Handle::top, {r.midX() - 18, r.minY() - 10, 36, 20}},
        {Handle::bottom, {r.midX() - 18, r.maxY() - 10, 36, 20}},
        {Handle::left, {r.minX() - 10, r.midY() - 18, 20, 36}},
        {Handle::right, {r.maxX() - 10, r.midY() - 18, 20, 36}},
    };
}

std::optional<Handle> handle(const Point& point, const Rect& rect)
{
    for (const auto& [handle, area] : cornerHitRects(rect)) {
        if (area.contains(point))
            return handle;
    }
    for (const auto& [handle, area] : edgeHandleRects(rect)) {
        if (area.contains(point))
            return handle;
    }
    return std::nullopt;
}

}  // namespace CaptureOverlayStyle
