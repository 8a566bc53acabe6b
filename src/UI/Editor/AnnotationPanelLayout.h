#pragma once

class QFrame;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// Pieces the editor's sidebar panels are built from.
namespace AnnotationPanelLayout {

// A thin rule across the panel.
QFrame* horizontalDivider(QWidget* parent);

// A vertically scrolling column of sections, 16 points apart, 14 points from the top and bottom and
// `sideMargin` from the sides. Sections are added to `sections`; `area` goes into the panel's layout.
struct ScrollingSections
{
    QScrollArea* area;
    QVBoxLayout* sections;
};
ScrollingSections scrollingSections(QWidget* parent, int sideMargin);

}  // namespace AnnotationPanelLayout
