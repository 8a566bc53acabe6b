/*
 * Paints a read-only value in a rounded box above a caption, optionally led by a coloured dot. The
 * owner pushes new values in, and each real change schedules a repaint.
 */
#include "UI/Overlay/OverlayToolbarReadoutColumn.h"

#include "UI/Overlay/OverlayToolbarSpec.h"

#include <QPainter>
#include <QPainterPath>

OverlayToolbarReadoutColumn::OverlayToolbarReadoutColumn(const QString& caption, int width, bool showsRecordingDot,
                                                         QWidget* parent)
    : QWidget(parent)
    , m_caption(caption)
    , m_columnWidth(width)
    , m_showsRecordingDot(showsRecordingDot)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OverlayToolbarReadoutColumn::setValue(const QString& value)
{
    // Repeated pushes of the same value cost no repaint.
    if (value == m_value)
        return;
    m_value = value;
    update();
}

void OverlayToolbarReadoutColumn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF container(4, 8, width() - 8, 22);
    QPainterPath box;
    box.addRoundedRect(container.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(box, OverlayToolbarSpec::numberContainerBackground());
    painter.strokePath(box, QPen(OverlayToolbarSpec::numberContainerBorder(), 1));

    QFont valueFont = font();
    valueFont.setPixelSize(12);
    valueFont.setWeight(QFont::Medium);
    painter.setFont(valueFont);
    const QString dot = m_showsRecordingDot ? QStringLiteral("\u25CF ") : QString();
    const QFontMetricsF metrics(valueFont);
    // Dot and value are measured as one string so that the pair is centred together. In a column
    // 64 wide the box centre is 32; a dot part of 12 and a value of 40 total 52, so the dot starts
    // at 6 and the value at 18.
    const double total = metrics.horizontalAdvance(dot + m_value);
    double x = container.center().x() - total / 2;
    if (!dot.isEmpty()) {
        painter.setPen(OverlayToolbarSpec::recordTint());
        // Two colours need two draws. Left alignment makes each part start exactly at `x`.
        painter.drawText(QRectF(x, container.top(), total, container.height()), Qt::AlignLeft | Qt::AlignVCenter, dot);
        x += metrics.horizontalAdvance(dot);
    }
    painter.setPen(OverlayToolbarSpec::numberColor());
    painter.drawText(QRectF(x, container.top(), total, container.height()), Qt::AlignLeft | Qt::AlignVCenter, m_value);

    QFont captionFont = font();
    captionFont.setPixelSize(10);
    painter.setFont(captionFont);
    painter.setPen(OverlayToolbarSpec::captionColor());
    // Measured from the bottom edge: at a height of 52 the caption occupies 33 to 47, clear of the
    // box that ends at 30.
    painter.drawText(QRectF(0, height() - 19, width(), 14), Qt::AlignCenter, m_caption);
}
