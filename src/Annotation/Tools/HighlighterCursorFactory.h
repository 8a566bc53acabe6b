#pragma once

#include "Annotation/Styles/AnnotationColor.h"

#include <QCursor>
#include <QSizeF>

#include <optional>

// Draws the highlighter's pointer, a translucent rounded bar in the tool's colour sized like the text line under
// it, and keeps the last one: asking again with the same rounded size and colour returns the same cursor.
class HighlighterCursorFactory
{
public:
    struct Key
    {
        int width = 0;
        int height = 0;
        int red = 0;
        int green = 0;
        int blue = 0;
        int alpha = 0;
        bool operator==(const Key&) const = default;
    };

    // Non-finite or out-of-range sizes are clamped to 1...256 before drawing.
    const QCursor& cursor(const QSizeF& size, const AnnotationColor& color);
    const std::optional<Key>& cacheKey() const { return m_cacheKey; }

private:
    std::optional<Key> m_cacheKey;
    QCursor m_cursor;
};
