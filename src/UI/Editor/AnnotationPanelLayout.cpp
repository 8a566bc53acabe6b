/*
 * Builds the divider and the scroll area that panels share. Each is made as a child of the given
 * parent, so the caller only has to place it in a layout.
 */
#include "UI/Editor/AnnotationPanelLayout.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace AnnotationPanelLayout {

QFrame* horizontalDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: palette(mid);"));
    return line;
}

ScrollingSections scrollingSections(QWidget* parent, int sideMargin)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the column follow the area's width, as there is no horizontal scroll bar to reach
    // anything beyond it.
    area->setWidgetResizable(true);
    auto* column = new QWidget(area);
    auto* sections = new QVBoxLayout(column);
    sections->setContentsMargins(sideMargin, 14, sideMargin, 14);
    sections->setSpacing(16);
    area->setWidget(column);
    return {area, sections};
}

}  // namespace AnnotationPanelLayout
