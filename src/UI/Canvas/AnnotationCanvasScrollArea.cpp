/*
 * Scrolls the canvas, zooms it around an anchor and lets a drag begin beside it. One function
 * decides which axes may scroll and centres near fits; it runs again whenever a scroll bar's range
 * or value, the permission for bars or the canvas changes. A zoom resizes the canvas before it
 * scrolls, since the bars' ranges depend on that size. Left-button gestures that reach the
 * viewport are passed on to the canvas in its own coordinates.
 */
#include "UI/Canvas/AnnotationCanvasScrollArea.h"

#include "Annotation/Tools/AnnotationZoom.h"
#include "App/Editor/AnnotationCanvasFit.h"
#include "UI/Canvas/AnnotationCanvasView.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

AnnotationCanvasScrollArea::AnnotationCanvasScrollArea(QWidget* parent) : QScrollArea(parent)
{
    // The canvas keeps the size it has instead of being stretched to the viewport; the centring
    // compares the two.
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::NoFrame);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        connect(bar, &QScrollBar::rangeChanged, this, &AnnotationCanvasScrollArea::keepNearFitsCentred);
        connect(bar, &QScrollBar::valueChanged, this, &AnnotationCanvasScrollArea::keepNearFitsCentred);
    }
}

void AnnotationCanvasScrollArea::setScrollBarsAllowed(bool allowed)
{
    m_scrollBarsAllowed = allowed;
    keepNearFitsCentred();
}

// A canvas at most 4.5 screen points larger than the visible area on an axis stays centred there: scrolling a
// few points (the fill rule's overscan, say) would only shift the picture by a hair. The scroll bar of one axis
// takes room from the other, which then scrolls when what is left is too short.
void AnnotationCanvasScrollArea::keepNearFitsCentred()
{
    // Setting a policy or a value below can emit the very signals that call this function; the
    // flag stops it from re-entering itself.
    if (m_isConstraining)
        return;
    m_isConstraining = true;
    // The viewport's size as if no scroll bar were shown, so the decision does not depend on the
    // bars now visible and cannot flip back and forth with them.
    const QSize visible = maximumViewportSize();
    const QSize canvas = m_canvas ? m_canvas->size() : QSize();
    const int horizontalBar = horizontalScrollBar()->sizeHint().height();
    const int verticalBar = verticalScrollBar()->sizeHint().width();
    const auto overhangs = [this](int canvasLength, int visibleLength) {
        return m_scrollBarsAllowed && canvasLength - visibleLength > AnnotationCanvasFit::centringTolerance;
    };
    bool scrollsHorizontally = overhangs(canvas.width(), visible.width());
    bool scrollsVertically = overhangs(canvas.height(), visible.height());
    // Example with 15-point bars: a 900 x 590 canvas in an 800 x 600 area overhangs sideways only.
    // The horizontal bar leaves a height of 585, and the 5 points now missing exceed the tolerance
    // of 4.5, so the vertical axis scrolls too.
    if (scrollsHorizontally && !scrollsVertically)
        scrollsVertically = overhangs(canvas.height(), visible.height() - horizontalBar);
    if (scrollsVertically && !scrollsHorizontally)
        scrollsHorizontally = overhangs(canvas.width(), visible.width() - verticalBar);
    const auto axis = [this](QScrollBar* bar, bool scrolls,
                             void (QAbstractScrollArea::*setPolicy)(Qt::ScrollBarPolicy)) {
        const Qt::ScrollBarPolicy policy = scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
        if ((bar == horizontalScrollBar() ? horizontalScrollBarPolicy() : verticalScrollBarPolicy()) != policy)
            (this->*setPolicy)(policy);
        const int range = bar->maximum() - bar->minimum();
        // A hidden bar still has a range and a value, so a near fit could stay off centre; its
        // value is set here as well. Range plus page step is the canvas's length: a range of 4 and
        // a page step of 800 make 804.
        if (range > 0 && range <= AnnotationCanvasFit::centringTolerance) {
            // In screen points, so the tolerance is taken at magnification 1.
            const double origin = AnnotationCanvasFit::constrainedOrigin(bar->value(), range + bar->pageStep(),
                                                                         bar->pageStep(), 1);
            bar->setValue(bar->minimum() + int(origin));
        }
    };
    axis(horizontalScrollBar(), scrollsHorizontally, &QAbstractScrollArea::setHorizontalScrollBarPolicy);
    axis(verticalScrollBar(), scrollsVertically, &QAbstractScrollArea::setVerticalScrollBarPolicy);
    m_isConstraining = false;
}

void AnnotationCanvasScrollArea::setCanvas(AnnotationCanvasView* canvas)
{
    // Set before setWidget(), because range signals raised during that call already read it. The
    // scroll area then owns the canvas.
    m_canvas = canvas;
    setWidget(canvas);
    keepNearFitsCentred();
}

double AnnotationCanvasScrollArea::magnification() const
{
    return m_canvas ? m_canvas->magnification() : 1;
}

void AnnotationCanvasScrollArea::zoom(double magnification, const QPointF& anchor)
{
    // A NaN would pass through the clamp below unchanged, so it is turned away here.
    if (!m_canvas || !std::isfinite(magnification))
        return;
    const double target =
        std::clamp(magnification, AnnotationZoom::minimumMagnification, AnnotationZoom::maximumMagnification);
    const double current = m_canvas->magnification();
    // In document units of the visible area: its origin and the anchor, measured from the canvas's corner.
    const QPointF canvasOrigin = m_canvas->pos();
    // The canvas's position is negative once scrolled. At position -100 and magnification 2 the
    // visible area starts at document point 50, and an anchor at 60 lies over point 80. Zooming to
    // 4 with that point held in place needs an origin of 65, thus a scroll value of 260.
    const QPointF origin(-canvasOrigin.x() / current, -canvasOrigin.y() / current);
    const QPointF anchorPoint((anchor.x() - canvasOrigin.x()) / current, (anchor.y() - canvasOrigin.y()) / current);
    const QPointF newOrigin = AnnotationZoom::anchoredOrigin(anchorPoint, origin, current, target);
    // The size has to change first: a scroll bar limits its value to its current range, so the new
    // position could be cut off at the old one.
    m_canvas->setMagnification(target);
    horizontalScrollBar()->setValue(int(std::lround(newOrigin.x() * target)));
    verticalScrollBar()->setValue(int(std::lround(newOrigin.y() * target)));
}

bool AnnotationCanvasScrollArea::viewportEvent(QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool isMouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
        || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    if (!isMouse || !m_canvas)
        return QScrollArea::viewportEvent(event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        if (mouse->button() != Qt::LeftButton)
            return QScrollArea::viewportEvent(event);
        // Only a left press starts a gesture; moves and releases are forwarded only while one
        // lasts, and go to the base class otherwise.
        m_isForwardingGesture = true;
    } else if (!m_isForwardingGesture) {
        return QScrollArea::viewportEvent(event);
    }
    // The position is shifted to the canvas's corner and may lie outside it: with the canvas at
    // (50, 40), a press at (30, 45) arrives as (-20, 5).
    QMouseEvent forwarded(type, mouse->position() - QPointF(m_canvas->pos()), mouse->scenePosition(),
                          mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers(),
                          mouse->pointingDevice());
    forwarded.setTimestamp(mouse->timestamp());
    // Letting go of another button while the left one is held does not end the gesture. The flag
    // is cleared before the release is sent, so the canvas's handler already runs with the gesture
    // over.
    if (type == QEvent::MouseButtonRelease && !(mouse->buttons() & Qt::LeftButton))
        m_isForwardingGesture = false;
    QCoreApplication::sendEvent(m_canvas, &forwarded);
    return true;
}
