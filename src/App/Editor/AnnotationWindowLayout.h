#pragma once

#include <QRectF>
#include <QSizeF>

// The content sizes of the editor window for one image.
struct AnnotationWindowSizing
{
    QSizeF minContentSize{0, 0};
    QSizeF maxContentSize{0, 0};
    QSizeF initialContentSize{0, 0};
};

// How large the editor window is and where it opens: at most 1600 × 1100 and at least 960 × 640 of content
// (less on a small screen), fitted to the image plus 45 points for the toolbar, never enlarging the image,
// centred in the screen's available area. Frame margins are added by the caller's window manager, so sizes
// here are content sizes and `frameMargins` (left+right, top+bottom) is what the frame adds.
namespace AnnotationWindowLayout {
inline constexpr double largestContentWidth = 1600;
inline constexpr double largestContentHeight = 1100;
inline constexpr double smallestContentWidth = 960;
inline constexpr double smallestContentHeight = 640;
inline constexpr double verticalAllowance = 45;

// `availableContent`: the visible area of the screen less the frame margins.
AnnotationWindowSizing windowSizing(const QSizeF& imageSize, const QSizeF& availableContent);
QSizeF initialContentSize(const QSizeF& imageSize, const QSizeF& minContentSize, const QSizeF& maxContentSize);
// The frame of `frameSize`, y down, centred in `visibleFrame` and kept inside it from the top-left.
QRectF centeredFrame(const QSizeF& frameSize, const QRectF& visibleFrame);
}  // namespace AnnotationWindowLayout
