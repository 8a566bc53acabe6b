#pragma once

#include <QWidget>

// A 1-point vertical hairline between items of a toolbar group, 6 points free above and below. Transparent
// to the pointer.
class OverlayToolbarDivider : public QWidget
{
    Q_OBJECT

public:
    explicit OverlayToolbarDivider(QWidget* parent = nullptr);

    // The line's rectangle for the divider's current size.
    QRect lineRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
