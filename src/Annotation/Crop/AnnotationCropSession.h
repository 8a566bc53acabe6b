#pragma once

#include "Annotation/Crop/AnnotationCropPreset.h"
#include "Annotation/Editing/AnnotationHandles.h"

#include <QObject>
#include <QRectF>

#include <optional>

// One interactive crop: the image's frame on the canvas, the crop rect and preset, and the drag in progress.
// The canvas forwards pointer events to it, draws it and turns Return / Escape into its own apply or cancel
// request; the Crop panel observes `rect` and `preset` (signals on real changes only). GUI thread only.
class AnnotationCropSession : public QObject
{
    Q_OBJECT

public:
    // The rect starts as `initialRect` (the document's crop) or the whole image; the preset as free.
    AnnotationCropSession(const QRectF& imageRect, double pixelsPerPoint, const std::optional<QRectF>& initialRect,
                          QObject* parent = nullptr);

    const QRectF& imageRect() const { return m_imageRect; }
    double pixelsPerPoint() const { return m_pixelsPerPoint; }
    const QRectF& rect() const { return m_rect; }
    // A direct set (the Crop panel): emits rectChanged on a change, not edited.
    void setRect(const QRectF& rect);
    const AnnotationCropPreset& preset() const { return m_preset; }
    void setPreset(const AnnotationCropPreset& preset);

    // Starts a drag of a handle or of the whole rect; false when the point hits neither.
    bool beginDrag(const QPointF& point);
    void drag(const QPointF& point);
    void endDrag();
    bool isDragging() const { return m_drag.has_value(); }
    AnnotationCursorKind cursorKind(const QPointF& point) const;

    // Whether a preset can be chosen: a fixed pixel size must fit the image (half a point of slack).
    bool canSelect(const AnnotationCropPreset& preset) const;
    void select(const AnnotationCropPreset& preset);
    // Back to the whole image and free.
    void reset();
    // Whether the Crop panel shows the preset as current; a pixel size only while the rect still has that size.
    bool isHighlighted(const AnnotationCropPreset& preset) const;

signals:
    // After every change the session makes itself: a drag step, a chosen preset, a reset (the canvas redraws).
    void edited();
    void rectChanged();
    void presetChanged();

private:
    struct Drag
    {
        std::optional<AnnotationResizeHandle> handle;  // none: the whole rect moves
        QPointF initialPoint;
        QRectF initialRect;
    };

    QList<AnnotationHandle> handles() const;
    bool fitsImage(const AnnotationCropPreset& preset) const;

    QRectF m_imageRect;
    double m_pixelsPerPoint;
    QRectF m_rect;
    AnnotationCropPreset m_preset = AnnotationCropPreset::free();
    std::optional<Drag> m_drag;
};
