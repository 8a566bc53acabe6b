/*
 * Makes text in two steps: the release only reports its point to the listener, and submitText
 * later builds the annotation with the font size and colour held by then.
 */
#include "Annotation/Tools/TextToolHandler.h"

#include "Annotation/Styles/AnnotationColorPreset.h"

TextToolHandler::TextToolHandler() : m_color(AnnotationColorPreset(AnnotationColorPreset::red).color()) {}

void TextToolHandler::applyStyle(const AnnotationToolStyle& style)
{
    AnnotationToolHandler::applyStyle(style);
    m_fontSize = style.metrics.fontSize;
}

AnnotationPtr TextToolHandler::mouseUp(const QPointF& point)
{
    m_clickPoint = point;
    // The lock keeps the listener alive during the call; once it is gone, clicks have no effect.
    if (const std::shared_ptr<TextInputRequestListener> listener = m_listener.lock())
        listener->textInputRequested(point);
    return nullptr;
}

std::shared_ptr<TextAnnotation> TextToolHandler::submitText(const QString& text, std::optional<QPointF> position,
                                                            std::optional<double> width) const
{
    if (text.trimmed().isEmpty())
        return nullptr;
    return std::make_shared<TextAnnotation>(text, position.value_or(m_clickPoint), m_fontSize, m_color, width);
}
