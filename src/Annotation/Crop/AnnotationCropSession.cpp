/*
 * Runs an interactive crop by turning pointer positions and chosen presets into a new crop rect.
 * beginDrag() stores the starting point and rect, drag() recomputes from them through
 * AnnotationCropGeometry, and endDrag() forgets them. All rect changes after construction go
 * through setRect(), which signals real changes only, while edited() also follows steps that leave
 * the rect as it was.
 */
#include "Annotation/Crop/AnnotationCropSession.h"

#include "Annotation/Crop/AnnotationCropGeometry.h"
#include "Utilities/RectRules.h"

#include <algorithm>

AnnotationCropSession::AnnotationCropSession(const QRectF& imageRect, double pixelsPerPoint,
                                             const std::optional<QRectF>& initialRect, QObject* parent)
    : QObject(parent), m_imageRect(imageRect), m_pixelsPerPoint(pixelsPerPoint), m_rect(initialRect.value_or(imageRect))
{
}

void AnnotationCropSession::setRect(const QRectF& rect)
{
    if (rect == m_rect)
        return;
    // Stored before the signal, so a slot that reads rect() gets the new value.
    m_rect = rect;
    emit rectChanged();
}

void AnnotationCropSession::setPreset(const AnnotationCropPreset& preset)
{
    if (preset == m_preset)
        return;
    m_preset = preset;
    emit presetChanged();
}

QList<AnnotationHandle> AnnotationCropSession::handles() const
{
    // Order matters: beginDrag() and cursorKind() take the first hit, so a corner wins over an
    // edge where they overlap on a small rect.
    return AnnotationHandles::cornerHandles(m_rect, m_rect) + AnnotationHandles::edgeHandles(m_rect);
}

bool AnnotationCropSession::beginDrag(const QPointF& point)
{
    for (const AnnotationHandle& handle : handles()) {
        if (containsHalfOpen(handle.rect, point)) {
            m_drag = Drag{handle.kind.resizeHandle(), point, m_rect};
            return true;
        }
    }
    // Tested after the handles, because handles can overlap the rect and would otherwise be
    // unreachable there.
    if (containsHalfOpen(m_rect, point)) {
        m_drag = Drag{std::nullopt, point, m_rect};
        return true;
    }
    return false;
}

void AnnotationCropSession::drag(const QPointF& point)
{
    if (!m_drag)
        return;
    const double dx = point.x() - m_drag->initialPoint.x();
    const double dy = point.y() - m_drag->initialPoint.y();
    QRectF next;
    if (!m_drag->handle) {
        // The offset counts from the start of the drag, so clamping at a bound does not build up:
        // when the pointer comes back, the rect follows it again.
        next = AnnotationCropGeometry::moved(m_drag->initialRect, {dx, dy}, m_imageRect);
    } else {
        // The free preset gives no ratio, which lets both sides change independently.
        const std::optional<double> ratio = m_preset.aspectRatio(m_imageRect.size());
        next = AnnotationCropGeometry::resized(m_drag->initialRect, *m_drag->handle, dx, dy, ratio, m_imageRect);
    }
    setRect(next);
    emit edited();
}

void AnnotationCropSession::endDrag()
{
    if (!m_drag)
        return;
    // Cleared before the signal, so isDragging() is already false for listeners.
    m_drag.reset();
    emit edited();
}

AnnotationCursorKind AnnotationCropSession::cursorKind(const QPointF& point) const
{
    // A resize keeps its cursor even when the pointer has left the handle, as happens once the
    // rect hits a limit.
    if (m_drag && m_drag->handle)
        return AnnotationCursorKind::resize(*m_drag->handle);
    for (const AnnotationHandle& handle : handles()) {
        if (containsHalfOpen(handle.rect, point))
            return handle.cursorKind;
    }
    if (containsHalfOpen(m_rect, point))
        return m_drag ? AnnotationCursorKind::Type::closedHand : AnnotationCursorKind::Type::openHand;
    return AnnotationCursorKind::Type::arrow;
}

bool AnnotationCropSession::fitsImage(const AnnotationCropPreset& preset) const
{
    if (!(m_pixelsPerPoint > 0))
        return false;
    // At 2 pixels per point, 1920 pixels need 960 points, so an image 959.6 points wide still
    // passes.
    return preset.width() / m_pixelsPerPoint <= m_imageRect.width() + 0.5
        && preset.height() / m_pixelsPerPoint <= m_imageRect.height() + 0.5;
}

bool AnnotationCropSession::canSelect(const AnnotationCropPreset& preset) const
{
    return preset.kind() != AnnotationCropPreset::Kind::pixels || fitsImage(preset);
}

void AnnotationCropSession::select(const AnnotationCropPreset& preset)
{
    // The whole image remains the choice for free, and for a preset that yields no usable ratio.
    QRectF next = m_imageRect;
    if (preset.kind() == AnnotationCropPreset::Kind::pixels) {
        if (!fitsImage(preset))
            return;
        // The slack in fitsImage() can admit a size slightly over the image, so it is cut to the
        // image here.
        const QSizeF size(std::min(preset.width() / m_pixelsPerPoint, m_imageRect.width()),
                        std::min(preset.height() / m_pixelsPerPoint, m_imageRect.height()));
        next = AnnotationCropGeometry::placed(size, m_rect.center(), m_imageRect);
    } else if (const std::optional<double> ratio = preset.aspectRatio(m_imageRect.size()); ratio && *ratio > 0) {
        // Finds the largest rect of that ratio. In a 400 × 300 image, 16:9 gives 400 × 225, while
        // 1:1 would be 400 high and falls back to 300 × 300.
        double width = m_imageRect.width();
        double height = width / *ratio;
        if (height > m_imageRect.height()) {
            height = m_imageRect.height();
            width = *ratio * height;
        }
        next = AnnotationCropGeometry::placed({width, height}, m_rect.center(), m_imageRect);
    }
    // Listeners of rectChanged() still see the old preset here; edited() comes when both are in
    // place.
    setRect(next);
    setPreset(preset);
    emit edited();
}

void AnnotationCropSession::reset()
{
    setPreset(AnnotationCropPreset::free());
    setRect(m_imageRect);
    emit edited();
}

bool AnnotationCropSession::isHighlighted(const AnnotationCropPreset& preset) const
{
    if (!(preset == m_preset))
        return false;
    if (preset.kind() != AnnotationCropPreset::Kind::pixels)
        return true;
    const QRectF pixels = AnnotationCropGeometry::pixelRect(m_rect, m_imageRect, m_pixelsPerPoint);
    // Exact comparison works because pixelRect() returns whole numbers. Dragging the rect one
    // pixel wider ends the highlight although the preset stays set.
    return pixels.width() == preset.width() && pixels.height() == preset.height();
}
