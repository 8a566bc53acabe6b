#pragma once

#include "Annotation/Editing/AnnotationHandles.h"
#include "Annotation/Shapes/Annotation.h"
#include "Annotation/Tools/AnnotationInteraction.h"
#include "UI/Canvas/AnnotationCanvasMapping.h"

#include <QColor>

class QPainter;

// Draws what the canvas shows over the shapes, in widget pixels and the accent colour: the selection's outlines
// and handles, the frame of the text being typed, and the marquee.
class AnnotationOverlayPainter
{
public:
    AnnotationOverlayPainter(QPainter& painter, const AnnotationCanvasMapping& mapping, const QColor& accent)
        : m_painter(painter), m_mapping(mapping), m_accent(accent)
    {
    }

    // Outlines around each visible selected shape but `typedTextID` (dashed for several), and the handles of a
    // single one.
    void drawSelection(const AnnotationList& selected, const std::optional<QUuid>& typedTextID);
    // The outline around the open text field's `frame`, with handles once it holds text.
    void drawTextField(const QRectF& frame, bool holdsText);
    // The marquee's tinted, dashed area while one is dragged.
    void drawMarquee(const AnnotationInteraction& interaction);

private:
    void drawHandles(const QList<AnnotationHandle>& handles);

    QPainter& m_painter;
    AnnotationCanvasMapping m_mapping;
    QColor m_accent;
};
