#pragma once

#include "UI/HoverTrackingButton.h"

#include <functional>

// One square cell of the Background panel's swatch grids: its content clipped to a rounded square (corner radius
// 8), a 1-point border that rises from 12 % to 35 % of the text colour under the pointer, and, when checked, a
// 2-point accent ring 3 points outside the square. The widget leaves room around the square for the ring.
class AnnotationBackgroundSwatch final : public HoverTrackingButton
{
    Q_OBJECT

public:
    // Paints the content into the square (widget coordinates); the swatch clips it.
    using ContentPainter = std::function<void(QPainter&, const QRectF&)>;

    static constexpr int side = 31;
    static constexpr int ringRoom = 4;

    AnnotationBackgroundSwatch(const QString& title, ContentPainter content, QWidget* parent = nullptr);

    void setContent(ContentPainter content);
    // The square the content fills, in widget coordinates.
    static QRectF squareRect();

    QSize sizeHint() const override;

protected:
    // Checked follows the panel's state, not clicks: a click only runs the action.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    ContentPainter m_content;
};
