#include "Capture/Scrolling/ScrollingCaptureOverlayLayout.h"

#include "Utilities/RectRules.h"

#include <algorithm>
#include <cmath>

namespace ScrollingCaptureOverlayLayout {
namespace {

constexpr double barHeight = 68;

}  // namespace

QRectF controlPanelFrame(const QRectF& selection, const QRectF& visibleFrame, double padding)
{
    const QRectF& s = selection;
    const QRectF& v = visibleFrame;
    const double x = std::max(v.left() + padding, std::min(s.center().x() - panelWidth / 2, v.right() - panelWidth - padding));
    // Below: the panel's bottom edge barHeight + p under the selection's, so its toolbar is p under the selection.
    const double below = s.bottom() + barHeight + padding - panelHeight;
    double y = 0;
    if (below + panelHeight <= v.bottom() - padding) {
        y = below;
    } else if (const double above = s.top() - padding - panelHeight; v.top() + padding <= above) {
        y = above;
    } else {
        y = std::min(v.bottom() - padding - panelHeight, std::max(below, v.top() + padding));
    }
    return outwardIntegral(QRectF(x, y, panelWidth, panelHeight));
}

QRectF previewFrame(const QRectF& selection, const QRectF& visibleFrame, QSizeF imagePixels,
                  const ScrollingCaptureConfiguration& configuration)
{
    const QRectF& s = selection;
    const QRectF& v = visibleFrame;
    const double width = configuration.previewWidth;
    const double padding = configuration.chromePadding;
    const double scaledHeight = std::max(1.0, width / std::max(imagePixels.width(), 1.0) * imagePixels.height());
    const double height = std::min(std::max(configuration.previewMinHeight, scaledHeight),
                                   configuration.previewMaxHeightRatio * v.height());
    double x = 0;
    const double right = s.right() + configuration.previewGap;
    const double left = s.left() - configuration.previewGap - width;
    if (right + width <= v.right() - padding)
        x = right;
    else if (v.left() + padding <= left)
        x = left;
    else
        x = std::max(v.left() + padding, std::min(right, v.right() - width - padding));
    const double y = std::min(v.bottom() - padding - height, std::max(s.bottom() - height, v.top() + padding));
    return outwardIntegral(QRectF(x, y, width, height));
}

QRectF controlBarFrame(const QRectF& panelFrame, QSizeF barSize)
{
    // Halves round away from zero, as the toolbar kit centres its bars.
    const double x = std::round((panelFrame.width() - barSize.width()) * 0.5);
    return QRectF(panelFrame.left() + x, panelFrame.bottom() - barSize.height(), barSize.width(), barSize.height());
}

QRectF controlBarAvoiding(const QRectF& selection, const QRectF& keepClear, const QRectF& visibleFrame, double padding,
                        QSizeF barSize, const std::optional<QRectF>& occupied)
{
    const QRectF plain = controlBarFrame(controlPanelFrame(selection, visibleFrame, padding), barSize);
    if (!plain.intersects(keepClear))
        return plain;
    const QRectF& v = visibleFrame;
    const double y = std::min(v.bottom() - padding - barSize.height(),
                              std::max(selection.bottom() - barSize.height(), v.top() + padding));
    const QRectF candidates[] = {
        QRectF(keepClear.right() + padding, y, barSize.width(), barSize.height()),
        QRectF(keepClear.left() - padding - barSize.width(), y, barSize.width(), barSize.height()),
    };
    const QRectF inside = insetOrNull(v, padding, padding);
    for (const QRectF& candidate : candidates) {
        if (inside.contains(candidate) && !candidate.intersects(keepClear)
            && !(occupied && candidate.intersects(*occupied)))
            return outwardIntegral(candidate);
    }
    return plain;
}

QRectF hintBadgeFrame(const QRectF& barFrame, QSizeF badgeSize, const QRectF& keepClear, const QRectF& visibleFrame)
{
    double x = barFrame.center().x() - badgeSize.width() / 2;
    // A toolbar beside the region: the badge leans away from the region, and stays on the screen.
    if (barFrame.right() <= keepClear.left())
        x = std::min(x, keepClear.left() - badgeGap - badgeSize.width());
    else if (barFrame.left() >= keepClear.right())
        x = std::max(x, keepClear.right() + badgeGap);
    x = std::max(visibleFrame.left(), std::min(x, visibleFrame.right() - badgeSize.width()));
    const QRectF above =
        outwardIntegral(QRectF(x, barFrame.top() - badgeGap - badgeSize.height(), badgeSize.width(), badgeSize.height()));
    const QRectF below = outwardIntegral(QRectF(x, barFrame.bottom() + badgeGap, badgeSize.width(), badgeSize.height()));
    const auto fits = [&](const QRectF& badge) { return !badge.intersects(keepClear) && visibleFrame.contains(badge); };
    if (fits(above) || !fits(below))
        return above;
    return below;
}

std::optional<QRectF> previewFrameAvoiding(const QRectF& selection, const QRectF& keepClear, const QRectF& visibleFrame,
                                         QSizeF imagePixels, const ScrollingCaptureConfiguration& configuration)
{
    const QRectF frame = previewFrame(selection, visibleFrame, imagePixels, configuration);
    if (frame.intersects(keepClear))
        return std::nullopt;
    return frame;
}

}  // namespace ScrollingCaptureOverlayLayout
