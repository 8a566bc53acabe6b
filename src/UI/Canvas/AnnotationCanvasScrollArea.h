#pragma once

#include <QScrollArea>

class AnnotationCanvasView;

// The scroll area that hosts a canvas and owns its magnification (0.25...5): it centres a canvas smaller than
// itself, or larger by at most 4.5 screen points (that axis then does not scroll and shows no scroll bar), and
// zooms about an anchor so the canvas point under it stays put on screen.
class AnnotationCanvasScrollArea final : public QScrollArea
{
    Q_OBJECT

public:
    explicit AnnotationCanvasScrollArea(QWidget* parent = nullptr);

    // Takes the canvas as its only content (it stays owned by this area).
    void setCanvas(AnnotationCanvasView* canvas);
    AnnotationCanvasView* canvas() const { return m_canvas; }

    double magnification() const;
    // Sets the magnification, clamped to the limits, keeping the canvas point under `anchor` (viewport pixels)
    // where it is, as far as the scroll range allows.
    void zoom(double magnification, const QPointF& anchor);
    // Scroll bars as needed (the default), or none at all while the whole canvas is fitted.
    void setScrollBarsAllowed(bool allowed);

protected:
    // Presses on the surface around a canvas smaller than the area reach the canvas, with the rest of that
    // gesture, so a shape can be dragged out from just beside the picture.
    bool viewportEvent(QEvent* event) override;

private:
    void keepNearFitsCentred();

    AnnotationCanvasView* m_canvas = nullptr;
    bool m_scrollBarsAllowed = true;
    bool m_isConstraining = false;
    bool m_isForwardingGesture = false;
};
