#pragma once

#include <QList>
#include <QRectF>

#include <optional>

// The recognised text lines of one image, which the highlighter snaps its band to. Rects are in unit image
// coordinates (0...1 across the image, origin at the top left, y down).
class HighlighterTextLineIndex
{
public:
    HighlighterTextLineIndex() = default;
    // Keeps, in order, the normalised rects larger than 0.001 in both directions that meet the unit square.
    explicit HighlighterTextLineIndex(const QList<QRectF>& normalizedLineRects);

    const QList<QRectF>& normalizedLineRects() const { return m_normalizedLineRects; }

    // The band of the line under `point`, spanning the whole width of `imageRect` (the image's rect on the
    // canvas); none when no line is near.
    std::optional<QRectF> textLineRect(const QPointF& point, const QRectF& imageRect) const;

private:
    QList<QRectF> m_normalizedLineRects;
};

namespace HighlighterCursorMetrics {

// The size of the highlighter pointer in screen points for a text line height (absent: no line under it).
QSizeF cursorSize(std::optional<double> textLineHeight, double magnification);

}  // namespace HighlighterCursorMetrics
