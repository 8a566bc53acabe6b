/*
 * Turns canvas geometry into strokes and fills on the widget, using the mapping for every
 * position. Each public method sets its own pen and brush between a save and a restore, so the
 * calls don't affect one another. drawHandles() is the exception: it paints with whatever pen and
 * brush its caller has just set.
 */
#include "UI/Canvas/AnnotationOverlayPainter.h"

#include "Annotation/Shapes/AnnotationGeometry.h"
#include "Utilities/RectRules.h"

#include <QPainter>

void AnnotationOverlayPainter::drawHandles(const QList<AnnotationHandle>& handles)
{
    for (const AnnotationHandle& handle : handles) {
        if (handle.visualRect)
            m_painter.drawRect(m_mapping.pixelAlignedOutline(*handle.visualRect));
    }
}

void AnnotationOverlayPainter::drawSelection(const AnnotationList& selected, const std::optional<QUuid>& typedTextID)
{
    AnnotationList shown;
    for (const AnnotationPtr& annotation : selected) {
        // Without a typed text the optional is empty and unequal to every id, so only hidden
        // shapes are left out.
        if (!annotation->isHidden() && annotation->id() != typedTextID)
            shown.append(annotation);
    }
    if (shown.isEmpty())
        return;
    m_painter.save();
    QPen pen(m_accent, 1);
    pen.setCosmetic(true);
    if (shown.size() >= 2)
        pen.setDashPattern({4, 3});
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    for (const AnnotationPtr& annotation : shown)
        m_painter.drawRect(m_mapping.pixelAlignedOutline(annotation->selectionBounds()));
    // Counts the shapes shown, not those selected: of two selected shapes with one hidden, the
    // other gets a solid outline and handles.
    if (shown.size() == 1) {
        const Annotation& annotation = *shown.first();
        m_painter.setPen(QPen(m_accent, 1));
        m_painter.setBrush(Qt::white);
        drawHandles(AnnotationHandles::handles(annotation, annotation.selectionBounds()));
    }
    m_painter.restore();
}

void AnnotationOverlayPainter::drawTextField(const QRectF& textFrame, bool holdsText)
{
    const QRectF frame = textFrame.normalized();
    // AnnotationTextEditor::handleContains() uses the same margin of 5. Change both together, or
    // the handles are no longer hit where they are drawn.
    QRectF outline = insetOrNull(frame, -5, -5);
    // A degenerate frame still gets an outline one can see.
    if (outline.width() < 2)
        outline = QRectF(outline.center().x() - 1, outline.top(), 2, outline.height());
    if (outline.height() < 2)
        outline = QRectF(outline.left(), outline.center().y() - 1, outline.width(), 2);
    m_painter.save();
    m_painter.setPen(QPen(m_accent, 1));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(m_mapping.pixelAlignedOutline(outline));
    if (holdsText) {
        // Set only now, because the outline above must not fill over the text.
        m_painter.setBrush(Qt::white);
        drawHandles(AnnotationHandles::textHandles(frame, outline));
    }
    m_painter.restore();
}

void AnnotationOverlayPainter::drawMarquee(const AnnotationInteraction& interaction)
{
    const auto* marquee = interaction.as<AnnotationInteraction::Marquee>();
    if (!marquee)
        return;
    const QRectF area = AnnotationGeometry::polylineBounds({marquee->startPoint, marquee->currentPoint});
    // A drag of at most 1 canvas unit both ways draws nothing; one of 0.5 by 20 does, as a single
    // longer side is enough.
    if (area.width() <= 1 && area.height() <= 1)
        return;
    m_painter.save();
    const QRectF r = m_mapping.toWidget(area);
    QColor fill = m_accent;
    fill.setAlphaF(0.12f);
    m_painter.fillRect(r, fill);
    QPen pen(m_accent, 1);
    pen.setDashPattern({4, 3});
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(r);
    m_painter.restore();
}
