#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;

// The aspect-ratio rows of the Crop panel: its buttons two to a row in equal columns, except that a pair of
// which one button's title would be cut off in half the width gets a full row for each of the two.
class AnnotationCropRatioGrid final : public QWidget
{
    Q_OBJECT

public:
    explicit AnnotationCropRatioGrid(QWidget* parent = nullptr);

    // Appends a button (the grid takes it as a child).
    void addButton(QWidget* button);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Which pairs share a row at the grid's current width.
    QList<bool> pairsSharingRows() const;
    void placeButtons();

    QGridLayout* m_grid;
    QList<QWidget*> m_buttons;
    QList<bool> m_placedPairs;
};
