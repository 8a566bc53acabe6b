/*
 * Reduces the size and colour to a key of whole numbers and repaints the bar only when that key
 * differs from the last one. The returned reference is to the single kept cursor, so a call with
 * another key changes what earlier callers see through it.
 */
#include "Annotation/Tools/HighlighterCursorFactory.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

int rounded(double value, int lowest, int highest)
{
    // Checked first because clamping leaves NaN as it is, and converting NaN to int is undefined.
    if (!std::isfinite(value))
        return lowest;
    return int(std::clamp(std::round(value), double(lowest), double(highest)));
}

}  // namespace

const QCursor& HighlighterCursorFactory::cursor(const QSizeF& size, const AnnotationColor& color)
{
    const Key key{rounded(size.width(), 1, 256),       rounded(size.height(), 1, 256),
                  rounded(color.red * 255, 0, 255),  rounded(color.green * 255, 0, 255),
                  rounded(color.blue * 255, 0, 255), rounded(color.alpha * 255, 0, 255)};
    if (m_cacheKey == key)
        return m_cursor;

    QPixmap image(key.width, key.height);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the 1.5 pen width, so the outline is not cut off at the pixmap's edge.
    const QRectF bar = QRectF(0, 0, key.width, key.height).adjusted(0.75, 0.75, -0.75, -0.75);
    const double radius = std::min(key.height / 2.0, 5.0);
    QColor fill(key.red, key.green, key.blue);
    fill.setAlphaF(0.42f);
    QColor stroke(key.red, key.green, key.blue);
    stroke.setAlphaF(0.68f);
    painter.setBrush(fill);
    painter.setPen(QPen(stroke, 1.5));
    painter.drawRoundedRect(bar, radius, radius);
    painter.end();

    m_cursor = QCursor(image, key.width / 2, key.height / 2);
    m_cacheKey = key;
    return m_cursor;
}
