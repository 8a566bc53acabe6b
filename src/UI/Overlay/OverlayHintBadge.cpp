/*
 * Measures a hint text, derives the badge's size from it and paints the pill with the text
 * centred. Both the size query and the painting go through one measurement, which is cached for a
 * single pair of width and text. Changing the text drops that cache, then asks for a new layout
 * and a repaint.
 */
#include "UI/Overlay/OverlayHintBadge.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

OverlayHintBadge::OverlayHintBadge(Size size, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OverlayHintBadge::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Drawn rather than a label: a screen reader reads the hint by this name.
    setAccessibleName(text);
    m_cached.reset();
    updateGeometry();
    update();
}

QFont OverlayHintBadge::textFont() const
{
    QFont font = this->font();
    font.setPixelSize(m_size == Size::prominent ? 14 : 12);
    font.setWeight(QFont::DemiBold);
    return font;
}

// Asking with another width replaces the one cached entry, so a badge painted at a width other
// than the one it was fitted to measures again.
QSizeF OverlayHintBadge::measureText(double maxWidth) const
{
    if (m_cached && m_cached->maxWidth == maxWidth && m_cached->text == m_text)
        return m_cached->size;
    ++m_measurements;
    const QFontMetricsF metrics(textFont());
    // The floor of 1 keeps the layout width positive when the padding alone exceeds `maxWidth`.
    const double available = std::max(maxWidth - 2 * horizontalPadding(), 1.0);
    QSizeF size;
    if (m_size == Size::prominent) {
        const QRectF bounds = metrics.boundingRect(QRectF(0, 0, available, 80), Qt::TextWordWrap | Qt::AlignCenter, m_text);
        // Wrapped text counts for two lines at most, however many it would need.
        size = QSizeF(std::ceil(bounds.width()), std::ceil(std::min(bounds.height(), 2 * metrics.lineSpacing())));
    } else {
        size = QSizeF(std::ceil(std::min(metrics.horizontalAdvance(m_text), available)), std::ceil(metrics.height()));
    }
    m_cached = Measurement{maxWidth, m_text, size};
    return size;
}

QSizeF OverlayHintBadge::fittingSize(double maxWidth) const
{
    const QSizeF text = measureText(maxWidth);
    const double minimumWidth = m_size == Size::prominent ? 240 : 0;
    const double minimumHeight = m_size == Size::prominent ? 46 : 32;
    // The cap comes last, so it beats the minimum: a prominent text 300 wide wants 336, but gets
    // 200 when `maxWidth` is 200.
    const double width = std::min(std::max(minimumWidth, text.width() + 2 * horizontalPadding()), maxWidth);
    const double height = std::max(minimumHeight, text.height() + 2 * verticalPadding());
    return {width, height};
}

void OverlayHintBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The extra unit left at the bottom makes room for the shadow, whose largest ring reaches 1.5
    // below the pill.
    const QRectF bounds = QRectF(rect()).adjusted(1, 1, -1, -2);
    const double radius = bounds.height() / 2;
    // A soft shadow under the pill, drawn inside the widget.
    for (int ring = 3; ring >= 1; --ring) {
        // The rings overlap, so the faint black adds up towards the pill and fades outwards.
        QPainterPath shadow;
        shadow.addRoundedRect(bounds.adjusted(-0.5 * ring, 0.5 * ring, 0.5 * ring, 0.5 * ring), radius, radius);
        painter.fillPath(shadow, QColor::fromRgbF(0, 0, 0, 0.07f));
    }
    QPainterPath pill;
    pill.addRoundedRect(bounds, radius, radius);
    painter.fillPath(pill, QColor::fromRgbF(1, 1, 1, 0.92f));
    painter.strokePath(pill, QPen(QColor::fromRgbF(1, 1, 1, 0.34f), 1));

    const QSizeF textSize = measureText(width());
    const double padding = horizontalPadding();
    const QRectF textRect(padding, std::round((height() - textSize.height()) / 2), width() - 2 * padding, textSize.height());
    painter.setFont(textFont());
    painter.setPen(QColor::fromRgbF(0.08f, 0.08f, 0.08f, 0.96f));
    if (m_size == Size::prominent) {
        painter.drawText(textRect, Qt::TextWordWrap | Qt::AlignCenter, m_text);
    } else {
        // One line cannot wrap, so a text wider than the padded area ends in an ellipsis.
        const QString elided = QFontMetricsF(textFont()).elidedText(m_text, Qt::ElideRight, textRect.width());
        painter.drawText(textRect, Qt::AlignCenter, elided);
    }
}
