/*
 * Adds one piece of state to the rect drag: the text line last found under the pointer. The press
 * sets it, a drag step replaces it only when it hits a line, and the release clears it. While it
 * is set, the drag decides only the band's horizontal extent.
 */
#include "Annotation/Tools/HighlighterToolHandler.h"

#include "Annotation/Shapes/HighlighterAnnotation.h"
#include "Annotation/Styles/AnnotationColorPreset.h"

HighlighterToolHandler::HighlighterToolHandler() : RectDragToolHandler(AnnotationToolType::highlighter)
{
    setColor(AnnotationColorPreset(AnnotationColorPreset::yellow).color());
}

std::optional<QRectF> HighlighterToolHandler::textLine(const QPointF& point) const
{
    return m_textLineResolver ? m_textLineResolver(point) : std::nullopt;
}

void HighlighterToolHandler::mouseDown(const QPointF& point)
{
    // Assigned even when there is no line, so a line from an earlier drag cannot carry over.
    m_activeTextLineRect = textLine(point);
    RectDragToolHandler::mouseDown(point);
}

void HighlighterToolHandler::mouseDragged(const QPointF& point)
{
    setCurrentPoint(point);
    if (std::optional<QRectF> line = textLine(point))
        m_activeTextLineRect = line;
}

AnnotationPtr HighlighterToolHandler::mouseUp(const QPointF& point)
{
    setCurrentPoint(point);
    setDragging(false);
    AnnotationPtr band = meetsMinimumSize() ? createAnnotation() : nullptr;
    // Cleared last, because the size check and the band both read it through currentRect.
    m_activeTextLineRect.reset();
    return band;
}

QRectF HighlighterToolHandler::currentRect() const
{
    QRectF rect = RectDragToolHandler::currentRect();
    if (m_activeTextLineRect) {
        const QRectF line = m_activeTextLineRect->normalized();
        rect = QRectF(rect.x(), line.top(), rect.width(), line.height());
    }
    return rect;
}

bool HighlighterToolHandler::meetsMinimumSize() const
{
    // The height is the line's, so only the width is tested: a drag 40 wide and 0 high still makes
    // a band.
    if (m_activeTextLineRect)
        return currentRect().width() > minimumDragDistance();
    return RectDragToolHandler::meetsMinimumSize();
}

AnnotationPtr HighlighterToolHandler::createAnnotation() const
{
    return std::make_shared<HighlighterAnnotation>(currentRect(), color());
}
