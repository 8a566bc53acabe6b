#pragma once

#include "Annotation/Shapes/TextAnnotation.h"
#include "Annotation/Tools/AnnotationToolHandler.h"
#include "Annotation/Tools/TextInputRequestListener.h"

#include <memory>
#include <optional>

// The text tool: a click asks the canvas for an inline text field; the typed text comes back through
// submitText. It makes nothing on release itself.
class TextToolHandler final : public AnnotationToolHandler
{
public:
    TextToolHandler();

    AnnotationToolType toolType() const override { return AnnotationToolType::text; }
    AnnotationColor color() const override { return m_color; }
    void setColor(const AnnotationColor& color) override { m_color = color; }
    double lineWidth() const override { return m_lineWidth; }
    void setLineWidth(double lineWidth) override { m_lineWidth = lineWidth; }
    double fontSize() const { return m_fontSize; }
    void setFontSize(double fontSize) { m_fontSize = fontSize; }
    // Also the font size.
    void applyStyle(const AnnotationToolStyle& style) override;

    // Told the release point of every click; held weakly (installed by the canvas's orchestrator, which the
    // handler may outlive).
    void setListener(std::weak_ptr<TextInputRequestListener> listener) { m_listener = std::move(listener); }

    void mouseDown(const QPointF& point) override { m_clickPoint = point; }
    void mouseDragged(const QPointF&) override {}
    AnnotationPtr mouseUp(const QPointF& point) override;
    AnnotationPtr currentPreview() const override { return nullptr; }

    // A text box for the typed text, kept exactly as typed; none when it is blank. Without a position it lands
    // at the last click.
    std::shared_ptr<TextAnnotation> submitText(const QString& text, std::optional<QPointF> position,
                                               std::optional<double> width) const;

private:
    AnnotationColor m_color;
    double m_lineWidth = 3;
    double m_fontSize = 16;
    QPointF m_clickPoint;
    std::weak_ptr<TextInputRequestListener> m_listener;
};
