#pragma once

#include "UI/HoverTrackingButton.h"
#include <QColor>

// A colour picker's well: a small rounded rectangle filled with the colour, with a thin border that darkens under
// the pointer. Clicking it is the caller's cue to open the colour panel; the well itself only shows the colour.
class AnnotationColorWell final : public HoverTrackingButton
{
    Q_OBJECT

public:
    explicit AnnotationColorWell(const QString& title, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = Qt::white;
};
