#pragma once

#include <QWidget>

// One rounded group of an overlay toolbar: a nearly opaque dark fill with a faint border. It is painted inside
// its window (never window translucency), so it looks the same with or without a compositor. Presses on its
// background are taken so they never reach the view underneath.
class OverlayGlassPanel : public QWidget
{
    Q_OBJECT

public:
    explicit OverlayGlassPanel(double cornerRadius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    double m_cornerRadius;
};
