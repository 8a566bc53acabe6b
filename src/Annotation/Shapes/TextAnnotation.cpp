/*
 * Measures the text box, caches its size and applies moves and resizes.
 */
#include "Annotation/Shapes/TextAnnotation.h"

#include "Annotation/Shapes/AnnotationGeometry.h"
#include "Annotation/Rendering/AnnotationTextLayout.h"
#include "Utilities/RectRules.h"

#include <algorithm>
#include <cmath>

QSizeF TextAnnotation::boxSize() const
{
    // The setters leave the cache alone; comparing each input here is what detects a stale size.
    if (m_measuredSize && m_measuredSize->text == m_text && m_measuredSize->fontSize == m_fontSize
        && m_measuredSize->width == m_width)
        return m_measuredSize->size;
    const QSizeF bounding = AnnotationTextLayout::measuredSize(m_text, m_fontSize, m_width);
    // A fixed width is kept exactly, while measured extents round up: 40.2 by 16.5 becomes 41 by
    // 17.
    const QSizeF size(m_width ? *m_width : std::ceil(bounding.width()), std::ceil(bounding.height()));
    m_measuredSize = MeasuredSize{m_text, m_fontSize, m_width, size};
    return size;
}

QRectF TextAnnotation::selectionBounds() const
{
    return boundsWithMargin(AnnotationGeometry::textBounds(*this), 5);
}

bool TextAnnotation::contains(const QPointF& point, double tolerance) const
{
    return containsHalfOpen(insetOrNull(AnnotationGeometry::textBounds(*this), -tolerance, -tolerance), point);
}

void TextAnnotation::applyGeometry(const AnnotationGeometrySnapshot& snapshot, const QPointF& delta)
{
    if (const auto* text = snapshot.as<AnnotationGeometrySnapshot::Text>()) {
        m_position = text->position + delta;
        m_width = text->width;
    }
}

void TextAnnotation::applyResizedRect(const QRectF& rect)
{
    // The rect's height is ignored: a resize changes where the text wraps, and the height follows
    // from the layout.
    m_position = rect.bottomLeft();
    m_width = std::max(rect.width(), minimumResizedWidth);
}
