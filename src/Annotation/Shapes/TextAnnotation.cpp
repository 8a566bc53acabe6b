#include "Annotation/Shapes/TextAnnotation.h"

#include "Annotation/Shapes/AnnotationGeometry.h"
#include "Annotation/Rendering/AnnotationTextLayout.h"

#include <algorithm>
#include <cmath>

Size TextAnnotation::boxSize() const
{
    if (m_measuredSize && m_measuredSize->text == m_text && m_measuredSize->fontSize == m_fontSize
        && m_measuredSize->width == m_width)
        return m_measuredSize->size;
    const Size bounding = AnnotationTextLayout::measuredSize(m_text, m_fontSize, m_width);
    const Size size(m_width ? *m_width : std::ceil(bounding.width), std::ceil(bounding.height));
    m_measuredSize = MeasuredSize{m_text, m_fontSize, m_width, size};
    return size;
}

Rect TextAnnotation::selectionBounds() const
{
    return boundsWithMargin(AnnotationGeometry::textBounds(*this), 5);
}

bool TextAnnotation::contains(const Point& point, double tolerance) const
{
    return AnnotationGeometry::textBounds(*this).insetBy(-tolerance, -tolerance).contains(point);
}

void TextAnnotation::applyGeometry(const AnnotationGeometrySnapshot& snapshot, const Point& delta)
{
    if (const auto* text = snapshot.as<AnnotationGeometrySnapshot::Text>()) {
        m_position = text->position + delta;
        m_width = text->width;
    }
}

void TextAnnotation::applyResizedRect(const Rect& rect)
{
    m_position = rect.origin;
    m_width = std::max(rect.width(), minimumResizedWidth);
}
