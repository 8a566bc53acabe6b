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
    using TextLineResolver = std::function<std::optional<Rect>(const Point&)>;

    HighlighterToolHandler();

    void setTextLineResolver(TextLineResolver resolver) { m_textLineResolver = std::move(resolver); }
    const std::optional<Rect>& activeTextLineRect() const { return m_activeTextLineRect; }

    void mouseDown(const Point& point) override;
    void mouseDragged(const Point& point) override;
    AnnotationPtr mouseUp(const Point& point) override;

    Rect currentRect() const override;

protected:
    AnnotationPtr createAnnotation() const override;
    bool meetsMinimumSize() const override;

private:
    std::optional<Rect> textLine(const Point& point) const;

    TextLineResolver m_textLineResolver;
    std::optional<Rect> m_activeTextLineRect;
};
