/*
 * Lays buttons out in consecutive pairs, 0 with 1, 2 with 3, and decides for each pair whether it
 * fits side by side. The decision compares the buttons' size hints with half the current width, so
 * it is taken again on resize.
 */
#include "UI/Editor/AnnotationCropRatioGrid.h"

#include <QGridLayout>

AnnotationCropRatioGrid::AnnotationCropRatioGrid(QWidget* parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setVerticalSpacing(6);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
}

void AnnotationCropRatioGrid::addButton(QWidget* button)
{
    button->setParent(this);
    // Two equal columns whatever the titles' lengths.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_buttons.append(button);
    placeButtons();
}

QList<bool> AnnotationCropRatioGrid::pairsSharingRows() const
{
    // Before the first layout the width is unknown: every pair shares its row.
    const int column = width() > 0 ? (width() - m_grid->horizontalSpacing()) / 2 : QWIDGETSIZE_MAX;
    QList<bool> sharing;
    for (qsizetype i = 0; i < m_buttons.size(); i += 2) {
        // A last button without a partner never shares, which is why placeButtons() can use the
        // second button unchecked in a shared row.
        bool fits = i + 1 < m_buttons.size();
        // With a width of 206 and a spacing of 6 a column is 100 wide, so hints of 90 and 101 put
        // the pair on two rows.
        for (qsizetype j = i; fits && j < i + 2; ++j)
            fits = m_buttons.at(j)->sizeHint().width() <= column;
        sharing.append(fits);
    }
    return sharing;
}

void AnnotationCropRatioGrid::placeButtons()
{
    const QList<bool> sharing = pairsSharingRows();
    if (sharing == m_placedPairs)
        return;
    m_placedPairs = sharing;
    // Takes the buttons out of the layout without deleting or reparenting them.
    for (QWidget* button : m_buttons)
        m_grid->removeWidget(button);
    int row = 0;
    for (qsizetype pair = 0; pair < sharing.size(); ++pair) {
        QWidget* first = m_buttons.at(pair * 2);
        QWidget* second = pair * 2 + 1 < m_buttons.size() ? m_buttons.at(pair * 2 + 1) : nullptr;
        if (sharing.at(pair)) {
            m_grid->addWidget(first, row, 0);
            m_grid->addWidget(second, row, 1);
            ++row;
            continue;
        }
        m_grid->addWidget(first, row++, 0, 1, 2);
        if (second)
            m_grid->addWidget(second, row++, 0, 1, 2);
    }
}

void AnnotationCropRatioGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}
