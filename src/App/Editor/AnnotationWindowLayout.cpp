/*
 * Works out the editor window's sizes and position by plain arithmetic, with no state.
 * windowSizing settles the maximum first, derives the minimum from it, and passes both to
 * initialContentSize as bounds; centeredFrame then places a finished frame size.
 */
#include "App/Editor/AnnotationWindowLayout.h"

#include <algorithm>
#include <cmath>

namespace AnnotationWindowLayout {

AnnotationWindowSizing windowSizing(const QSizeF& imageSize, const QSizeF& availableContent)
{
    const double availableWidth = std::max(availableContent.width(), 1.0);
    const double availableHeight = std::max(availableContent.height(), 1.0);
    AnnotationWindowSizing sizing;
    sizing.maxContentSize = QSizeF(std::min(availableWidth, largestContentWidth),
                                 std::min(availableHeight, largestContentHeight));
    // Capping by the maximum keeps the minimum from exceeding it: with 800 available, both widths
    // are 800.
    sizing.minContentSize = QSizeF(std::min(sizing.maxContentSize.width(), smallestContentWidth),
                                 std::min(sizing.maxContentSize.height(), smallestContentHeight));
    sizing.initialContentSize = initialContentSize(imageSize, sizing.minContentSize, sizing.maxContentSize);
    return sizing;
}

QSizeF initialContentSize(const QSizeF& imageSize, const QSizeF& minContentSize, const QSizeF& maxContentSize)
{
    // The negated comparisons also catch NaN, and they guard the divisions below against a zero
    // image side.
    if (!(imageSize.width() > 0) || !(imageSize.height() > 0) || !(maxContentSize.width() > 0)
        || !(maxContentSize.height() > verticalAllowance))
        return minContentSize;
    const double widthScale = maxContentSize.width() / imageSize.width();
    const double heightScale = std::max(1.0, maxContentSize.height() - verticalAllowance) / imageSize.height();
    // A 3200 × 2110 image within 1600 × 1100 scales by 0.5 to 1600 × 1100, allowance included. A
    // 400 × 300 image keeps scale 1 and gives 400 × 345, which the minimum then raises.
    const double scale = std::min({1.0, widthScale, heightScale});
    const double fittedWidth = imageSize.width() * scale;
    const double fittedHeight = imageSize.height() * scale + verticalAllowance;
    return QSizeF(std::min(std::max(fittedWidth, minContentSize.width()), maxContentSize.width()),
                std::min(std::max(fittedHeight, minContentSize.height()), maxContentSize.height()));
}

QRectF centeredFrame(const QSizeF& frameSize, const QRectF& visibleFrame)
{
    double x = std::floor(visibleFrame.center().x() - frameSize.width() * 0.5);
    // The left edge is applied last, so it wins when the frame is too wide: 1000 in 800 starts at
    // the left edge and overhangs on the right.
    x = std::max(std::min(x, visibleFrame.right() - frameSize.width()), visibleFrame.left());
    double y = std::floor(visibleFrame.center().y() - frameSize.height() * 0.5);
    y = std::max(std::min(y, visibleFrame.bottom() - frameSize.height()), visibleFrame.top());
    return QRectF(x, y, frameSize.width(), frameSize.height());
}

}  // namespace AnnotationWindowLayout
