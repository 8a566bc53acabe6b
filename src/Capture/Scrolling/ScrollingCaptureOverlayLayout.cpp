#include "Capture/Scrolling/ScrollingCaptureOverlayLayout.h"

#include <algorithm>
#include <cmath>

namespace ScrollingCaptureOverlayLayout {
namespace {

constexpr double barHeight = 68;

}  // namespace

Rect controlPanelFrame(const Rect& selection, const Rect& visibleFrame, double padding)
{
    const Rect& s = selection;
    const Rect& v = visibleFrame;
    const double x = std::max(v.minX() + padding, std::min(s.midX() - panelWidth / 2, v.maxX() - panelWidth - padding));
    // Below: the panel's bottom edge barHeight + p under the selection's, so its toolbar is p under the selection.
    const double below = s.maxY() + barHeight + padding - panelHeight;
    double y = 0;
    if (below + panelHeight <= v.maxY() - padding) {
        y = below;
    } else if (const double above = s.minY() - padding - panelHeight; v.minY() + padding <= above) {
        y = above;
    } else {
        y = std::min(v.maxY() - padding - panelHeight, std::max(below, v.minY() + padding));
    }
    return Rect(x, y, panelWidth, panelHeight).integral();
}

Rect previewFrame(const Rect& selection, const Rect& visibleFrame, Size imagePixels,
                  const ScrollingCaptureConfiguration& configuration)
{
    const Rect& s = selection;
    const Rect& v = visibleFrame;
    const double width = configuration.previewWidth;
    const double padding = configuration.chromePadding;
    const double scaledHeight = std::max(1.0, width / std::max(imagePixels.width, 1.0) * imagePixels.height);
    const double height = std::min(std::max(configuration.previewMinHeight, scaledHeight),
                                   configuration.previewMaxHeightRatio * v.height());
    double x = 0;
    const double right = s.maxX() + configuration.previewGap;
    const double left = s.minX() - configuration.previewGap - width;
    if (right + width <= v.maxX() - padding)
        x = right;
    else if (v.minX() + padding <= left)
        x = left;
    else
        x = std::max(v.minX() + padding, std::min(right, v.maxX() - width - padding));
    const double y = std::min(v.maxY() - padding - height, std::max(s.maxY() - height, v.minY() + padding));
    return Rect(x, y, width, height).integral();
}

Rect controlBarFrame(const Rect& panelFrame, Size barSize)
{
    // Halves round away from zero, as the toolbar kit centres its bars.
    const double x = std::round((panelFrame.width() - barSize.width) * 0.5);
    return Rect(panelFrame.minX() + x, panelFrame.maxY() - barSize.height, barSize.width, barSize.height);
}

Rect controlBarAvoiding(const Rect& selection, const Rect& keepClear, const Rect& visibleFrame, double padding,
                        Size barSize, const std::optional<Rect>& occupied)
{
    const Rect plain = controlBarFrame(controlPanelFrame(selection, visibleFrame, padding), barSize);
    if (!plain.intersects(keepClear))
        return plain;
    const Rect& v = visibleFrame;
    const double y = std::min(v.maxY() - padding - barSize.height,
                              std::max(selection.maxY() - barSize.height, v.minY() + padding));
    const Rect candidates[] = {
        Rect(keepClear.maxX() + padding, y, barSize.width, barSize.height),
        Rect(keepClear.minX() - padding - barSize.width, y, barSize.width, barSize.height),
    };
    const Rect inside = v.insetBy(padding, padding);
    for (const Rect& candidate : candidates) {
        if (inside.contains(candidate) && !candidate.intersects(keepClear)
            && !(occupied && candidate.intersects(*occupied)))
            return candidate.integral();
    }
    return plain;
}

Rect hintBadgeFrame(const Rect& barFrame, Size badgeSize, const Rect& keepClear, const Rect& visibleFrame)
{
    double x = barFrame.midX() - badgeSize.width / 2;
    // A toolbar beside the region: the badge leans away from the region, and stays on the screen.
    if (barFrame.maxX() <= keepClear.minX())
        x = std::min(x, keepClear.minX() - badgeGap - badgeSize.width);
    else if (barFrame.minX() >= keepClear.maxX())
        x = std::max(x, keepClear.maxX() + badgeGap);
    x = std::max(visibleFrame.minX(), std::min(x, visibleFrame.maxX() - badgeSize.width));
    const Rect above = Rect(x, barFrame.minY() - badgeGap - badgeSize.height, badgeSize.width, badgeSize.height)
                           .integral();
    const Rect below = Rect(x, barFrame.maxY() + badgeGap, badgeSize.width, badgeSize.height).integral();
    const auto fits = [&](const Rect& badge) { return !badge.intersects(keepClear) && visibleFrame.contains(badge); };
    if (fits(above) || !fits(below))
        return above;
    return below;
}

std::optional<Rect> previewFrameAvoiding(const Rect& selection, const Rect& keepClear, const Rect& visibleFrame,
                                         Size imagePixels, const ScrollingCaptureConfiguration& configuration)
{
    const Rect frame = previewFrame(selection, visibleFrame, imagePixels, configuration);
    if (frame.intersects(keepClear))
        return std::nullopt;
    return frame;
}

}  // namespace ScrollingCaptureOverlayLayout
