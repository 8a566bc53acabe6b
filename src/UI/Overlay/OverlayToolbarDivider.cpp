/*
 * Fills one centred vertical line, whose place is worked out afresh from the current size.
 */
#include "UI/Overlay/OverlayToolbarDivider.h"

#include "UI/Overlay/OverlayToolbarSpec.h"

#include <QPainter>

#include <cmath>

OverlayToolbarDivider::OverlayToolbarDivider(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRect OverlayToolbarDivider::lineRect() const
{
    // At 9 x 52 this gives x 4 and a height of 40; below 12 high the line is empty.
    return QRect(int(std::round((width() - 1) / 2.0)), 6, 1, std::max(height() - 12, 0));
}

void OverlayToolbarDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(lineRect(), OverlayToolbarSpec::dividerColor());
}
