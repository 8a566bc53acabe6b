/*
 * Paints the title row by hand: elided text on the left and a chevron in a 16-unit strip on the
 * right. The owner sets two separate states: setCollapsed changes the accessible description and
 * setChevronAngle turns the drawing, so a full change of state needs both calls.
 */
#include "UI/Editor/AnnotationPanelSectionTitle.h"

#include "Utilities/L10n.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int titleRowHeight = 20;
}  // namespace

AnnotationPanelSectionTitle::AnnotationPanelSectionTitle(const QString& title, QWidget* parent)
    : HoverTrackingButton(parent)
{
    setText(title);
    QFont titleFont = font();
    titleFont.setPixelSize(12);
    titleFont.setWeight(QFont::DemiBold);
    setFont(titleFont);
    setFixedHeight(titleRowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
}

void AnnotationPanelSectionTitle::setCollapsed(bool collapsed)
{
    setAccessibleDescription(collapsed ? L10n::tr("Collapsed") : L10n::tr("Expanded"));
    update();
}

void AnnotationPanelSectionTitle::setChevronAngle(double degrees)
{
    if (degrees == m_chevronAngle)
        return;
    m_chevronAngle = degrees;
    update();
}

QSize AnnotationPanelSectionTitle::sizeHint() const
{
    // The 24 covers the 16 that painting keeps for the chevron plus 8 spare: a title 80 wide asks
    // for 104 and gets 88 to draw in, so it is not elided.
    return QSize(fontMetrics().horizontalAdvance(text()) + 24, titleRowHeight);
}

void AnnotationPanelSectionTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Primary under the pointer, secondary otherwise.
    QColor colour = palette().color(QPalette::WindowText);
    if (!isHovered())
        colour.setAlphaF(0.62f);
    // Checked last so that a disabled row looks disabled even under the pointer.
    if (!isEnabled())
        colour = palette().color(QPalette::Disabled, QPalette::WindowText);
    painter.setPen(colour);
    painter.setFont(font());
    const QRectF textArea(0, 0, width() - 16, height());
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, int(textArea.width())));

    // The chevron, 10 points, points down while expanded and right while collapsed.
    painter.translate(width() - 6, height() / 2.0);
    // The origin now lies at the chevron's centre, so it turns in place; at -90 the tip (0, 1.75)
    // lands at (1.75, 0), pointing right.
    painter.rotate(m_chevronAngle);
    QPen pen(colour, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    QPainterPath chevron;
    chevron.moveTo(-3.5, -1.75);
    chevron.lineTo(0, 1.75);
    chevron.lineTo(3.5, -1.75);
    painter.drawPath(chevron);
}

