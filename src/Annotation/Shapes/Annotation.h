#pragma once

#include "Annotation/Editing/AnnotationGeometrySnapshot.h"
#include "Annotation/Styles/AnnotationStyleChannels.h"
#include "Annotation/Tools/AnnotationToolType.h"

#include <QPointF>
#include <QRectF>
#include <QUuid>

#include <memory>
#include <optional>

class QPainter;
class AnnotationRenderContext;

// One mark on a screenshot: arrow, line, numbered marker, rectangle, ellipse, text box, freehand stroke,
// highlighter band or redaction box.
//
// Shapes are objects with identity, always held by std::shared_ptr: the document's list, the edit log's entries
// and tool previews share the same objects, and undo puts back the very same object. Compare shapes by pointer
// (or by id), never by value.
//
// Geometry is in canvas points: origin at the top-left corner of the image's draw rect, y down, as in the rest of
// Qt. Stored rects may have negative sizes; bounds and hit tests normalise them.
//
// Shapes are used on the GUI thread only.
class Annotation
{
public:
    static constexpr double defaultHitTolerance = 8;

    virtual ~Annotation() = default;
    Annotation(const Annotation&) = delete;
    Annotation& operator=(const Annotation&) = delete;

    // Set once at creation, never changed.
    const QUuid& id() const { return m_id; }
    // The layer's visibility. A shape draws and hit-tests the same either way: callers skip hidden shapes.
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }

    // Drawing hook. Paints the shape with `painter` mapping canvas points to the device: callers set up that
    // transform and wrap every call in save()/restore(), so a shape may change pens, brushes, clipping and hints
    // freely. `renderContext` carries the source image for redaction; only the redaction box reads it, and it may
    // be null.
    //
    // Each shape's drawing lives in its own file, Annotation/Rendering/<Shape>Drawing.cpp, apart from the model.
    virtual void draw(QPainter& painter, const AnnotationRenderContext* renderContext) const = 0;
    void draw(QPainter& painter) const { draw(painter, nullptr); }

    // The rect the selection outline and the handles are laid out on.
    virtual QRectF selectionBounds() const = 0;
    // The rect the painted pixels can reach, for invalidation.
    virtual QRectF visualBounds() const { return selectionBounds(); }
    // For area shapes, the rect whose whole interior picks an already selected shape.
    virtual std::optional<QRectF> filledContentRect() const { return std::nullopt; }

    // Hit test with a tolerance in points.
    virtual bool contains(const QPointF& point, double tolerance) const = 0;
    bool contains(const QPointF& point) const { return contains(point, defaultHitTolerance); }

    virtual AnnotationGeometrySnapshot geometrySnapshot() const = 0;
    // Sets the geometry from a snapshot of this shape's own case moved by `delta`; other cases change nothing.
    virtual void applyGeometry(const AnnotationGeometrySnapshot& snapshot, const QPointF& delta) = 0;
    // Sets the geometry from a rect produced by a resize handle; shapes without a rect ignore it.
    virtual void applyResizedRect(const QRectF& rect) = 0;

    virtual AnnotationToolType toolType() const = 0;

    virtual AnnotationStyleChannels styleChannels() const = 0;
    // Writes each present channel the shape has; channels it lacks are ignored. No clamping.
    virtual void applyStyleChannels(const AnnotationStyleChannels& channels) = 0;

    // A fresh copy: new id, visible, empty caches, every data field equal to this shape's. No offset.
    virtual std::shared_ptr<Annotation> duplicate() const = 0;

protected:
    Annotation() : m_id(QUuid::createUuid()) {}

    // The shared bounds rule: normalise `base`, grow it by `margin` on every side, then widen each side to at
    // least 2 points around its centre.
    static QRectF boundsWithMargin(const QRectF& base, double margin);
    // max(lineWidth / 2, 1.5): the margin of stroked shapes.
    static double strokeMargin(double lineWidth);

private:
    QUuid m_id;
    bool m_hidden = false;
};

using AnnotationPtr = std::shared_ptr<Annotation>;
using AnnotationList = QList<AnnotationPtr>;

// Two-point shapes (arrow, line): their end points, colour and line width.
class SegmentAnnotation : public Annotation
{
public:
    QPointF startPoint() const { return m_startPoint; }
    void setStartPoint(const QPointF& point) { m_startPoint = point; }
    QPointF endPoint() const { return m_endPoint; }
    void setEndPoint(const QPointF& point) { m_endPoint = point; }
    AnnotationColor color() const { return m_color; }
    void setColor(const AnnotationColor& color) { m_color = color; }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double lineWidth) { m_lineWidth = lineWidth; }

    QRectF selectionBounds() const override;
    // Within the tolerance of either end point or of the segment; the line width plays no part.
    bool contains(const QPointF& point, double tolerance) const override;
    using Annotation::contains;
    AnnotationGeometrySnapshot geometrySnapshot() const override;
    void applyGeometry(const AnnotationGeometrySnapshot& snapshot, const QPointF& delta) override;
    void applyResizedRect(const QRectF&) override {}
    AnnotationStyleChannels styleChannels() const override;
    void applyStyleChannels(const AnnotationStyleChannels& channels) override;

protected:
    SegmentAnnotation(QPointF startPoint, QPointF endPoint, AnnotationColor color, double lineWidth)
        : m_startPoint(startPoint), m_endPoint(endPoint), m_color(color), m_lineWidth(lineWidth)
    {
    }

private:
    QPointF m_startPoint;
    QPointF m_endPoint;
    AnnotationColor m_color;
    double m_lineWidth;
};

// Shapes defined by one rect (rectangle, ellipse, highlighter, redaction box). The rect may be stored with
// negative sizes (a drag to the left or upwards).
class RectBackedAnnotation : public Annotation
{
public:
    QRectF rect() const { return m_rect; }
    void setRect(const QRectF& rect) { m_rect = rect; }

    AnnotationGeometrySnapshot geometrySnapshot() const override;
    void applyGeometry(const AnnotationGeometrySnapshot& snapshot, const QPointF& delta) override;
    // Stores the rect as given, not normalised.
    void applyResizedRect(const QRectF& rect) override { m_rect = rect; }

protected:
    explicit RectBackedAnnotation(const QRectF& rect) : m_rect(rect) {}

private:
    QRectF m_rect;
};

// Rect-backed shapes that are stroked or filled (rectangle, ellipse).
class FillableShapeAnnotation : public RectBackedAnnotation
{
public:
    AnnotationColor color() const { return m_color; }
    void setColor(const AnnotationColor& color) { m_color = color; }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double lineWidth) { m_lineWidth = lineWidth; }
    bool filled() const { return m_filled; }
    void setFilled(bool filled) { m_filled = filled; }

    QRectF selectionBounds() const override;
    AnnotationStyleChannels styleChannels() const override;
    void applyStyleChannels(const AnnotationStyleChannels& channels) override;

protected:
    FillableShapeAnnotation(const QRectF& rect, AnnotationColor color, double lineWidth, bool filled)
        : RectBackedAnnotation(rect), m_color(color), m_lineWidth(lineWidth), m_filled(filled)
    {
    }

private:
    AnnotationColor m_color;
    double m_lineWidth;
    bool m_filled;
};
