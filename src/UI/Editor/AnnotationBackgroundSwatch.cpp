/*
 * Draws a square swatch in three layers: the caller's content clipped to a rounded square, a thin
 * border over it, and the accent ring while the button is checked. The square's geometry comes
 * from one static function that painting and hit testing share, so what is drawn is what can be
 * clicked. New content only schedules a repaint; the painter function runs at the next paint
 * event.
 */
#include "UI/Editor/AnnotationBackgroundSwatch.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double cornerRadius = 8;
constexpr double ringOutset = 3;
constexpr double ringWidth = 2;
}  // namespace

AnnotationBackgroundSwatch::AnnotationBackgroundSwatch(const QString& title, ContentPainter content, QWidget* parent)
    : HoverTrackingButton(parent)
    , m_content(std::move(content))
{
    setCheckable(true);
    setFixedSize(sizeHint());
    setToolTip(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
}

void AnnotationBackgroundSwatch::setContent(ContentPainter content)
{
    m_content = std::move(content);
    update();
}

QRectF AnnotationBackgroundSwatch::squareRect()
{
    return QRectF(ringRoom, ringRoom, side, side);
}

QSize AnnotationBackgroundSwatch::sizeHint() const
{
    // 31 + 2 * 4 = 39 points each way. The ring's centre line lies 3 points outside the square and
    // half its 2-point pen adds 1, which uses up the 4 points of room exactly.
    return QSize(side + 2 * ringRoom, side + 2 * ringRoom);
}

bool AnnotationBackgroundSwatch::hitButton(const QPoint& position) const
{
    // The margin kept for the ring takes no clicks.
    return squareRect().contains(position);
}

void AnnotationBackgroundSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF square = squareRect();
    QPainterPath shape;
    shape.addRoundedRect(square, cornerRadius, cornerRadius);
    painter.save();
    painter.setClipPath(shape);
    if (m_content)
        m_content(painter, square);
    // Drops the clip, which would cut off the ring, and whatever pen, brush or transform the
    // content painter left behind.
    painter.restore();

    // The border lies inside the edge.
    QColor border = palette().color(QPalette::WindowText);
    border.setAlphaF(isHovered() && isEnabled() ? 0.35f : 0.12f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);

    if (isChecked()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), ringWidth));
        const QRectF ring = square.adjusted(-ringOutset, -ringOutset, ringOutset, ringOutset);
        painter.drawRoundedRect(ring, cornerRadius + ringOutset, cornerRadius + ringOutset);
    }
}

