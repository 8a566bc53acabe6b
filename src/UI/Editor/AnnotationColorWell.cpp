/*
 * Paints a fixed 44 by 22 button filled with its current colour, and repaints only when a
 * different colour is set. Hover and pressed states come from the button base and change only the
 * border.
 */
#include "UI/Editor/AnnotationColorWell.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

AnnotationColorWell::AnnotationColorWell(const QString& title, QWidget* parent) : HoverTrackingButton(parent)
{
    setToolTip(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void AnnotationColorWell::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize AnnotationColorWell::sizeHint() const
{
    return QSize(44, 22);
}

void AnnotationColorWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by half the 1-point pen keeps the whole border inside the widget.
    const QRectF well = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(well, 5, 5);
    QColor opaque = m_color;
    // Changes a local copy only, so color() still returns the alpha it was given.
    opaque.setAlpha(255);  // the pickers choose colours without opacity
    painter.fillPath(shape, opaque);
    QColor border = palette().color(QPalette::WindowText);
    border.setAlphaF(isHovered() || isDown() ? 0.45f : 0.2f);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
}

