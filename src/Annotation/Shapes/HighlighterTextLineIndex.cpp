/*
 * Finds the text line under a canvas point, turns it into a full-width marker band, and sizes the
 * pointer. The constructor filters the lines in unit coordinates; textLineRect takes the point
 * into those coordinates, picks the nearest line and scales only that one to the canvas.
 */
#include "Annotation/Shapes/HighlighterTextLineIndex.h"

#include "Utilities/RectRules.h"

#include <algorithm>
#include <cmath>

namespace {

QRectF canvasLineRect(const QRectF& line, const QRectF& imageRect)
{
    const double lineHeight = line.height() * imageRect.height();
    double y = imageRect.top() + line.top() * imageRect.height();
    const double pad = std::clamp(0.22 * lineHeight, 2.0, 6.0);
    double height = lineHeight + 2 * pad;
    y -= pad;
    if (height < 10) {
        y -= (10 - height) / 2;
        height = 10;
    }
    // Capping last keeps the band no taller than the image, which lets the shifts below fit it
    // inside.
    const double cap = std::min(imageRect.height(), 64.0);
    if (cap < height) {
        y += (height - cap) / 2;
        height = cap;
    }
    if (y < imageRect.top())
        y = imageRect.top();
    if (y + height > imageRect.bottom())
        y = imageRect.bottom() - height;
    return {imageRect.left(), y, imageRect.width(), height};
}

}  // namespace

HighlighterTextLineIndex::HighlighterTextLineIndex(const QList<QRectF>& normalizedLineRects)
{
    const QRectF unitSquare(0, 0, 1, 1);
    for (const QRectF& rect : normalizedLineRects) {
        const QRectF standardized = rect.normalized();
        if (standardized.isNull() || !(standardized.width() > 0.001) || !(standardized.height() > 0.001))
            continue;
        if (standardized.intersects(unitSquare))
            m_normalizedLineRects.append(standardized);
    }
}

std::optional<QRectF> HighlighterTextLineIndex::textLineRect(const QPointF& point, const QRectF& imageRect) const
{
    if (imageRect.isNull() || imageRect.width() <= 1 || imageRect.height() <= 1 || !containsHalfOpen(imageRect, point))
        return std::nullopt;
    const QPointF unit((point.x() - imageRect.left()) / imageRect.width(), (point.y() - imageRect.top()) / imageRect.height());
    // 24 of a width of 1000 is 0.024; of a width of 200 it would be 0.12, so 0.05 is used.
    const double marginX = std::min(24 / imageRect.width(), 0.05);
    const double marginY = std::min(8 / imageRect.height(), 0.04);

    const QRectF* best = nullptr;
    for (const QRectF& line : m_normalizedLineRects) {
        if (!containsHalfOpen(insetOrNull(line, -marginX, -marginY), unit))
            continue;
        if (!best) {
            best = &line;
            continue;
        }
        const double candidateDistance = std::fabs(line.center().y() - unit.y());
        const double bestDistance = std::fabs(best->center().y() - unit.y());
        // Centres this close count as level: the shorter line wins, and on equal heights the
        // earlier one stays.
        if (std::fabs(candidateDistance - bestDistance) > 0.0001) {
            if (candidateDistance < bestDistance)
                best = &line;
        } else if (line.height() < best->height()) {
            best = &line;
        }
    }
    if (!best)
        return std::nullopt;
    return canvasLineRect(*best, imageRect);
}

namespace HighlighterCursorMetrics {

QSizeF cursorSize(std::optional<double> textLineHeight, double magnification)
{
    const double m = std::clamp(magnification, 0.25, 5.0);
    double raw = 0;
    if (!textLineHeight)
        raw = 16 * m;
    else if (*textLineHeight <= 1)
        raw = m;
    else
        raw = *textLineHeight * m;
    // The width follows the rounded height: with no line and magnification 2, 32 high gives 20.8,
    // so 21 wide.
    const double height = std::round(raw <= 12 ? 12 : std::min(raw, 72.0));
    const double w = 0.65 * height;
    const double width = w <= 10 ? 10 : std::round(std::min(w, 48.0));
    return {width, height};
}

}  // namespace HighlighterCursorMetrics
