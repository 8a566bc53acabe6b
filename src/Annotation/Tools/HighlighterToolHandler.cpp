#include "Annotation/Tools/HighlighterToolHandler.h"

#include "Annotation/Shapes/HighlighterAnnotation.h"
#include "Annotation/Styles/AnnotationColorPreset.h"

HighlighterToolHandler::HighlighterToolHandler() : RectDragToolHandler(AnnotationToolType::highlighter)
{
    setColor(AnnotationColorPreset(AnnotationColorPreset::yellow).color());
}

std::optional<Rect> HighlighterToolHandler::textLine(const Point& point) const
{
    return m_textLineResolver ? m_textLineResolver(point) : std::nullopt;
}

void HighlighterToolHandler::mouseDown(const Point& point)
{
    m_activeTextLineRect = textLine(point);
    RectDragToolHandler::mouseDown(point);
}

void HighlighterToolHandler::mouseDragged(const Point& point)
{
    setCurrentPoint(point);
    if (std::optional<Rect> line = textLine(point))
        m_activeTextLineRect = line;
}

AnnotationPtr HighlighterToolHandler::mouseUp(const Point& point)
{
    setCurrentPoint(point);
    setDragging(false);
    AnnotationPtr band = meetsMinimumSize() ? createAnnotation() : nullptr;
    m_activeTextLineRect.reset();
    return band;
}

Rect HighlighterToolHandler::currentRect() const
{
    Rect rect = RectDragToolHandler::currentRect();
    if (m_activeTextLineRect) {
        const Rect line = m_activeTextLineRect->standardized();
        rect = Rect(rect.x(), line.minY(), rect.width(), line.height());
    }
    return rect;
}

bool HighlighterToolHandler::meetsMinimumSize() const
{
    if (m_activeTextLineRect)
        return currentRect().width() > minimumDragDistance();
    return RectDragToolHandler::meetsMinimumSize();
}

AnnotationPtr HighlighterToolHandler::createAnnotation() const
{
    return std::make_shared<HighlighterAnnotation>(currentRect(), color());
}
