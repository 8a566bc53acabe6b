/*
 * Uses one measured width, that of the style's menu indicator, in two places: the size hints grow
 * by it, and in painting the label's rectangle ends that much before the right edge.
 */
#include "UI/Editor/AnnotationMenuButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

AnnotationMenuButton::AnnotationMenuButton(QWidget* parent)
    : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

int AnnotationMenuButton::arrowRoom() const
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    return style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
}

QSize AnnotationMenuButton::sizeHint() const
{
    return QToolButton::sizeHint() + QSize(arrowRoom(), 0);
}

QSize AnnotationMenuButton::minimumSizeHint() const
{
    // Layouts thus treat the full hint, arrow included, as the smallest size.
    return sizeHint();
}

void AnnotationMenuButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The frame and the arrow as the style draws them, then the text beside the arrow instead of under it.
    QStyleOptionToolButton frame = option;
    // The text is cleared from this pass so that it is not drawn twice, once across the arrow's
    // room.
    frame.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, frame);
    QStyleOptionToolButton label = option;
    label.rect = option.rect.adjusted(0, 0, -arrowRoom(), 0);
    label.features &= ~QStyleOptionToolButton::HasMenu;
    painter.drawControl(QStyle::CE_ToolButtonLabel, label);
}
