#include "Annotation/Shapes/NumberAnnotation.h"

#include "Annotation/Rendering/AnnotationTextLayout.h"
#include "Utilities/RectRules.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

// There are no system symbol images here, so the marker is always drawn by hand: a disc with a white number when
// filled, else a circle outline with a number in the colour, in the bold system font.
void NumberAnnotation::draw(QPainter& painter, const AnnotationRenderContext*) const
{
    const QRectF square = markerSquare();
    const QColor shade = color().toQColor();
    QColor digits = shade;
    if (filled()) {
        QPainterPath disc;
        disc.addEllipse(square.normalized());
        painter.fillPath(disc, shade);
        digits = Qt::white;
    } else {
        const double stroke = std::max(0.09 * size(), 2.0);
        QPainterPath circle;
        circle.addEllipse(insetOrNull(square, stroke / 2, stroke / 2).normalized());
        painter.strokePath(circle, QPen(shade, stroke));
    }
    const QString label = QString::number(number());
    const double factor = label.size() == 1 ? 0.52 : label.size() == 2 ? 0.44 : 0.36;
    const double fontSize = std::max(factor * size(), 10.0);
    const QSizeF textSize = AnnotationTextLayout::measuredSize(label, fontSize, std::nullopt, QFont::Bold);
    const QRectF box(center().x() - textSize.width() / 2, center().y() - textSize.height() / 2, textSize.width(),
                   textSize.height());
    AnnotationTextLayout::draw(painter, label, box, fontSize, digits, std::nullopt, QFont::Bold);
}
