#pragma once

#include "Annotation/Tools/RectDragToolHandler.h"

#include <functional>
#include <optional>

// Draws a translucent band. Over a recognised text line the band takes the line's height, whatever the drag's
// height, so marking text needs only a horizontal drag; a point between lines keeps the last line.
class HighlighterToolHandler final : public RectDragToolHandler
{
public:
    // The recognised text line under a point, or none.
    using TextLineResolver = std::function<std::optional<QRectF>(const QPointF&)>;

    HighlighterToolHandler();

    void setTextLineResolver(TextLineResolver resolver) { m_textLineResolver = std::move(resolver); }
    const std::optional<QRectF>& activeTextLineRect() const { return m_activeTextLineRect; }

    void mouseDown(const QPointF& point) override;
    void mouseDragged(const QPointF& point) override;
    AnnotationPtr mouseUp(const QPointF& point) override;

    QRectF currentRect() const override;

protected:
    AnnotationPtr createAnnotation() const override;
    bool meetsMinimumSize() const override;

private:
    std::optional<QRectF> textLine(const QPointF& point) const;

    TextLineResolver m_textLineResolver;
    std::optional<QRectF> m_activeTextLineRect;
};
