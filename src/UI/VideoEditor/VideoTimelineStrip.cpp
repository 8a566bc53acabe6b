/*
 * Draws a movie's pictures as a strip and lets the mouse or the keyboard move the start and end of
 * the kept range. Times are in seconds, and xOf() and secondsAt() convert between them and pixels
 * on the track. Dragging and arrow keys both go through moveHandle(), which holds the limits,
 * repaints and emits handleMoved. setRange() emits nothing, so a caller setting the range gets no
 * echo.
 */
#include "UI/VideoEditor/VideoTimelineStrip.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const QColor handleColour(255, 204, 0);

}  // namespace

VideoTimelineStrip::VideoTimelineStrip(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("videoTrimTimeline"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(52);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void VideoTimelineStrip::setPictures(const QList<QImage>& pictures)
{
    m_pictures = pictures;
    update();
}

void VideoTimelineStrip::setRange(double start, double end, double duration)
{
    // The order matters: each clamp uses the value settled before it, so its lower bound cannot
    // exceed its upper one. For (-1, 12, 10) the range becomes 0 to 10; for (8, 5, 10) the end is
    // raised to 8.
    m_duration = std::max(duration, 0.0);
    m_start = std::clamp(start, 0.0, m_duration);
    m_end = std::clamp(end, m_start, m_duration);
    update();
}

QRectF VideoTimelineStrip::track() const
{
    // Room for a handle is left at either side, because the handles are drawn outside the kept
    // range and must still fit at zero and at the full duration.
    return QRectF(rect()).adjusted(handleWidth, 4, -handleWidth, -4);
}

double VideoTimelineStrip::xOf(double seconds) const
{
    const QRectF area = track();
    // In a strip 324 wide the track runs from 12 to 312, so 5 s of 10 lies at 162. Without a
    // duration everything falls on the left edge.
    return m_duration > 0 ? area.left() + seconds / m_duration * area.width() : area.left();
}

double VideoTimelineStrip::secondsAt(double x) const
{
    const QRectF area = track();
    return area.width() > 0 ? (x - area.left()) / area.width() * m_duration : 0.0;
}

// With the range at 2 to 5 s, a start dragged to 6 stops at about 4.967. The inner max and min
// keep the bounds valid for a movie shorter than one frame step, whose handles then stay at its
// two ends. The signal goes out even if the limits left the time unchanged.
void VideoTimelineStrip::moveHandle(Handle handle, double seconds)
{
    // The handles keep at least a frame between them.
    if (handle == Handle::start)
        m_start = std::clamp(seconds, 0.0, std::max(m_end - frameStep, 0.0));
    else
        m_end = std::clamp(seconds, std::min(m_start + frameStep, m_duration), m_duration);
    update();
    emit handleMoved(handle == Handle::start ? m_start : m_end);
}

void VideoTimelineStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = track();
    painter.fillRect(area, QColor(40, 40, 40));
    if (!m_pictures.isEmpty()) {
        // As many pictures as fit at their aspect, each the nearest of the given ones in time.
        const QImage& first = m_pictures.first();
        // A 1920x1080 picture on a track 44 high gives tiles about 78 wide, so a track of 300
        // takes four, the last one clipped. The floor of 8 bounds the number of tiles for very
        // narrow pictures.
        const double tileWidth = first.height() > 0 ? std::max(area.height() * first.width() / first.height(), 8.0) : area.height();
        const int tiles = std::max(1, int(std::ceil(area.width() / tileWidth)));
        painter.save();
        painter.setClipRect(area);
        for (int i = 0; i < tiles; ++i) {
            // Ten pictures over four tiles give 0, 2, 5 and 7; a single picture repeats in every
            // tile.
            const int index = std::min<int>(m_pictures.size() - 1, i * m_pictures.size() / tiles);
            painter.drawImage(QRectF(area.left() + i * tileWidth, area.top(), tileWidth, area.height()), m_pictures[index]);
        }
        painter.restore();
    }
    if (m_duration <= 0)
        return;
    const double left = xOf(m_start);
    const double right = xOf(m_end);
    painter.fillRect(QRectF(area.left(), area.top(), left - area.left(), area.height()), QColor(0, 0, 0, 170));
    painter.fillRect(QRectF(right, area.top(), area.right() - right, area.height()), QColor(0, 0, 0, 170));
    painter.setPen(QPen(handleColour, 3));
    painter.drawLine(QPointF(left, area.top() + 1.5), QPointF(right, area.top() + 1.5));
    painter.drawLine(QPointF(left, area.bottom() - 1.5), QPointF(right, area.bottom() - 1.5));
    const auto drawHandle = [&](double x, bool leftSide, bool active) {
        // Each handle lies outside its edge of the range, so it covers none of the kept pictures.
        const QRectF handle(leftSide ? x - handleWidth : x, area.top(), handleWidth, area.height());
        painter.fillRect(handle, active && hasFocus() ? handleColour.lighter(120) : handleColour);
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(QPointF(handle.center().x(), handle.top() + 12), QPointF(handle.center().x(), handle.bottom() - 12));
    };
    drawHandle(left, true, m_active == Handle::start);
    drawHandle(right, false, m_active == Handle::end);
}

void VideoTimelineStrip::mousePressEvent(QMouseEvent* event)
{
    const double x = event->position().x();
    // The nearer handle takes the press; a press between them moves the nearer one there.
    m_active = std::abs(x - (xOf(m_start) - handleWidth / 2.0)) <= std::abs(x - (xOf(m_end) + handleWidth / 2.0))
        ? Handle::start : Handle::end;
    // The press only picks the handle; its time changes with the first mouse move.
    m_dragging = true;
    setFocus(Qt::MouseFocusReason);
    update();
}

void VideoTimelineStrip::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    // The pointer is taken to hold the handle's middle, half a handle width from the edge that
    // marks the time. For a start edge at 162 the middle is 156, and adding 6 leads back to 162.
    const double offset = m_active == Handle::start ? handleWidth / 2.0 : -handleWidth / 2.0;
    moveHandle(m_active, secondsAt(event->position().x() + offset));
}

void VideoTimelineStrip::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

void VideoTimelineStrip::keyPressEvent(QKeyEvent* event)
{
    const double step = event->modifiers() & Qt::ShiftModifier ? 1.0 : frameStep;
    switch (event->key()) {
    case Qt::Key_Left: moveHandle(m_active, (m_active == Handle::start ? m_start : m_end) - step); return;
    case Qt::Key_Right: moveHandle(m_active, (m_active == Handle::start ? m_start : m_end) + step); return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        m_active = m_active == Handle::start ? Handle::end : Handle::start;
        update();
        return;
    // The base class ignores keys it does not use, so Escape travels on to the parent, where
    // VideoTrimPanel cancels the trimming.
    default: QWidget::keyPressEvent(event);
    }
}
