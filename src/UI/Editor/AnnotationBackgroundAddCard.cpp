/*
 * Paints a button as a dashed rounded square with a plus, sized like a background swatch so that
 * both fit one grid. It keeps no drawing state: each paint reads the hover, the enabled state and
 * the palette afresh.
 */
#include "UI/Editor/AnnotationBackgroundAddCard.h"

#include "UI/Editor/AnnotationBackgroundSwatch.h"

#include <QEnterEvent>
#include <QPainter>

AnnotationBackgroundAddCard::AnnotationBackgroundAddCard(const QString& title, QWidget* parent)
    : HoverTrackingButton(parent)
{
    setFixedSize(sizeHint());
    setToolTip(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
}

QSize AnnotationBackgroundAddCard::sizeHint() const
{
    // The room a swatch keeps for its selection ring is kept here too, though no ring is drawn, so
    // the squares line up in the grid.
    return QSize(AnnotationBackgroundSwatch::side + 2 * AnnotationBackgroundSwatch::ringRoom,
                 AnnotationBackgroundSwatch::side + 2 * AnnotationBackgroundSwatch::ringRoom);
}

void AnnotationBackgroundAddCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square = AnnotationBackgroundSwatch::squareRect();
    const bool hovered = isHovered() && isEnabled();
    const QColor text = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);

    QColor border = text;
    border.setAlphaF(hovered ? 0.5f : 0.3f);
    QPen dashed(border, 1);
    dashed.setDashPattern({3, 2});
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    // Half a point in on each side, the 1-point pen stays wholly inside the square.
    painter.drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);

    // The plus, 14 points, primary under the pointer and secondary otherwise.
    QColor plus = text;
    if (!hovered)
        plus.setAlphaF(0.62f);
    QPen stroke(plus, 1.6);
    stroke.setCapStyle(Qt::RoundCap);
    painter.setPen(stroke);
    const QPointF centre = square.center();
    painter.drawLine(centre + QPointF(-5.5, 0), centre + QPointF(5.5, 0));
    painter.drawLine(centre + QPointF(0, -5.5), centre + QPointF(0, 5.5));
}

