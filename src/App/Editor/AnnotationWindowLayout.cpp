#include "App/Editor/AnnotationWindowLayout.h"

#include <algorithm>
#include <cmath>

namespace AnnotationWindowLayout {

AnnotationWindowSizing windowSizing(const Size& imageSize, const Size& availableContent)
{
    const double availableWidth = std::max(availableContent.width, 1.0);
    const double availableHeight = std::max(availableContent.height, 1.0);
    AnnotationWindowSizing sizing;
    sizing.maxContentSize = Size(std::min(availableWidth, largestContentWidth),
                                 std::min(availableHeight, largestContentHeight));
    sizing.minContentSize = Size(std::min(sizing.maxContentSize.width, smallestContentWidth),
                                 std::min(sizing.maxContentSize.height, smallestContentHeight));
    sizing.initialContentSize = initialContentSize(imageSize, sizing.minContentSize, sizing.maxContentSize);
    return sizing;
}

Size initialContentSize(const Size& imageSize, const Size& minContentSize, const Size& maxContentSize)
{
    if (!(imageSize.width > 0) || !(imageSize.height > 0) || !(maxContentSize.width > 0)
        || !(maxContentSize.height > verticalAllowance))
        return minContentSize;
    const double widthScale = maxContentSize.width / imageSize.width;
    const double heightScale = std::max(1.0, maxContentSize.height - verticalAllowance) / imageSize.height;
    const double scale = std::min({1.0, widthScale, heightScale});
    const double fittedWidth = imageSize.width * scale;
    const double fittedHeight = imageSize.height * scale + verticalAllowance;
    return Size(std::min(std::max(fittedWidth, minContentSize.width), maxContentSize.width),
                std::min(std::max(fittedHeight, minContentSize.height), maxContentSize.height));
}

Rect centeredFrame(const Size& frameSize, const Rect& visibleFrame)
{
    double x = std::floor(visibleFrame.midX() - frameSize.width * 0.5);
    x = std::max(std::min(x, visibleFrame.maxX() - frameSize.width), visibleFrame.minX());
    double y = std::floor(visibleFrame.midY() - frameSize.height * 0.5);
    y = std::max(std::min(y, visibleFrame.maxY() - frameSize.height), visibleFrame.minY());
    return Rect(x, y, frameSize.width, frameSize.height);
}

}  // namespace AnnotationWindowLayout
