/*
 * Draws a rounded, bordered background sized to the widget and ends mouse events there. Colours
 * come from the shared toolbar spec.
 */
#include "UI/Overlay/OverlayGlassPanel.h"

#include "UI/Overlay/OverlayToolbarSpec.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

OverlayGlassPanel::OverlayGlassPanel(double cornerRadius, QWidget* parent)
    : QWidget(parent)
    , m_cornerRadius(cornerRadius)
{
    setCursor(Qt::ArrowCursor);
}

void OverlayGlassPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A 1-wide pen straddles its path, so the half-unit inset keeps the whole border inside the
    // widget.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
    painter.fillPath(path, OverlayToolbarSpec::groupBackground());
    painter.strokePath(path, QPen(OverlayToolbarSpec::groupBorder(), 1));
}

// QWidget would ignore the event and Qt would pass it to the parent.
void OverlayGlassPanel::mousePressEvent(QMouseEvent* event) { event->accept(); }
void OverlayGlassPanel::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void OverlayGlassPanel::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
