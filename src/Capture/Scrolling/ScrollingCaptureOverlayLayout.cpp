/*
 * Computes rectangles for the toolbar, hint badge and preview as pure functions of their
 * arguments, with no shared state. The plain rules place a panel or preview beside the selection
 * and clamp it into the visible frame, even where that covers the selection. The avoiding rules
 * start from those results, test them against keepClear and the occupied rectangles, and try
 * alternatives in a fixed order of preference. regionLeftClear runs the toolbar search first and
 * shortens the selection only when that search finds no free place.
 */
#include "Capture/Scrolling/ScrollingCaptureOverlayLayout.h"

#include "Utilities/RectRules.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ScrollingCaptureOverlayLayout {
namespace {

// Used only to place the panel vertically; the toolbar's real size arrives as barSize. A toolbar
// taller than this plus the padding would reach up into the selection.
constexpr double barHeight = 68;

}  // namespace

QRectF controlPanelFrame(const QRectF& selection, const QRectF& visibleFrame, double padding)
{
    const QRectF& s = selection;
    const QRectF& v = visibleFrame;
    // The outer max makes the left margin win when the visible frame is too narrow for the panel
    // and both margins.
    const double x = std::max(v.left() + padding, std::min(s.center().x() - panelWidth / 2, v.right() - panelWidth - padding));
    // Below: the panel's bottom edge barHeight + p under the selection's, so its toolbar is p under the selection.
    const double below = s.bottom() + barHeight + padding - panelHeight;
    double y = 0;
    // With a selection bottom of 600 and padding 14, the panel spans 564 to 682, so the visible
    // frame must reach at least 696. The panel's upper part overlaps the selection here; only the
    // toolbar at its bottom edge stays below.
    if (below + panelHeight <= v.bottom() - padding) {
        y = below;
    } else if (const double above = s.top() - padding - panelHeight; v.top() + padding <= above) {
        y = above;
    } else {
        // Neither side has room, so the panel may cover the selection. The bottom margin wins over
        // the top one in a frame too short for both.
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
    // An 800 by 1600 image at width 190 gives 380. The inner max avoids dividing by zero for an
    // empty image.
    const double scaledHeight = std::max(1.0, width / std::max(imagePixels.width(), 1.0) * imagePixels.height());
    // The ratio cap is applied last, so in a very low visible frame it wins over the minimum
    // height.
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

namespace {

// The places the badge may take around the toolbar, in the order they are tried.
std::vector<QRectF> badgeSlots(const QRectF& barFrame, QSizeF badgeSize, const QRectF& keepClear,
                               const QRectF& visibleFrame)
{
    // The slot above must stay first: controlBarAvoiding tests it alone, and hintBadgeFrame falls
    // back to it.
    const double w = badgeSize.width();
    const double h = badgeSize.height();
    double x = barFrame.center().x() - w / 2;
    // A toolbar beside the region: the badge leans away from the region, and stays on the screen.
    const bool leftOfRegion = barFrame.right() <= keepClear.left();
    const bool rightOfRegion = barFrame.left() >= keepClear.right();
    if (leftOfRegion)
        x = std::min(x, keepClear.left() - badgeGap - w);
    else if (rightOfRegion)
        x = std::max(x, keepClear.right() + badgeGap);
    // This clamp can push the badge back over the region; the callers' tests against keepClear
    // catch that.
    x = std::max(visibleFrame.left(), std::min(x, visibleFrame.right() - w));
    const double rowY = barFrame.center().y() - h / 2;
    const QRectF right(barFrame.right() + badgeGap, rowY, w, h);
    const QRectF left(barFrame.left() - badgeGap - w, rowY, w, h);
    std::vector<QRectF> candidates{
        QRectF(x, barFrame.top() - badgeGap - h, w, h),
        QRectF(x, barFrame.bottom() + badgeGap, w, h),
    };
    if (leftOfRegion) {
        candidates.push_back(left);
        candidates.push_back(right);
    } else {
        candidates.push_back(right);
        candidates.push_back(left);
    }
    // Rounded before any fit test, so the tests judge the very rectangle that is returned.
    for (QRectF& slot : candidates)
        slot = outwardIntegral(slot);
    return candidates;
}

std::optional<QRectF> firstFittingBadge(const QRectF& barFrame, QSizeF badgeSize, const QRectF& keepClear,
                                        const QRectF& visibleFrame)
{
    // The panel's window reaches a panel's width either side of the toolbar's centre.
    const double reachLeft = barFrame.center().x() - panelWidth;
    const double reachRight = barFrame.center().x() + panelWidth;
    for (const QRectF& slot : badgeSlots(barFrame, badgeSize, keepClear, visibleFrame)) {
        // For a 300 wide toolbar, a 200 wide badge beside it ends 360 from the centre and fits
        // within 488; one of the full 488 hint width would end at 648 and is refused.
        if (visibleFrame.contains(slot) && !slot.intersects(keepClear) && slot.left() >= reachLeft
            && slot.right() <= reachRight)
            return slot;
    }
    return std::nullopt;
}

}  // namespace

QRectF controlBarAvoiding(const QRectF& selection, const QRectF& keepClear, const QRectF& visibleFrame, double padding,
                        QSizeF barSize, const std::vector<QRectF>& occupied, QSizeF hintRoom)
{
    const QRectF plain = controlBarFrame(controlPanelFrame(selection, visibleFrame, padding), barSize);
    const QRectF& v = visibleFrame;
    // Used by the two places beside the region: bottoms level with the selection, then clamped
    // into the padded frame.
    const double y = std::min(v.bottom() - padding - barSize.height(),
                              std::max(selection.bottom() - barSize.height(), v.top() + padding));
    const QRectF inside = insetOrNull(v, padding, padding);
    const auto clear = [&](const QRectF& candidate) {
        return !candidate.intersects(keepClear)
            && std::none_of(occupied.begin(), occupied.end(), [&](const QRectF& o) { return candidate.intersects(o); });
    };
    // Collects every acceptable place in order of preference; the passes below pick from it
    // without testing the toolbar again.
    std::vector<QRectF> offTheRegion;
    if (clear(plain))
        offTheRegion.push_back(plain);
    // Under the region, as low as the hint above it needs.
    const double loweredTop = keepClear.bottom() + badgeGap + hintRoom.height() + badgeGap;
    std::vector<QRectF> further;
    // Only a plain toolbar under the region is lowered. With keepClear ending at 602 and a hint 32
    // high, the lowered top is 654.
    if (plain.top() >= keepClear.bottom() && plain.top() < loweredTop)
        further.push_back(QRectF(plain.left(), loweredTop, barSize.width(), barSize.height()));
    further.push_back(QRectF(keepClear.right() + padding, y, barSize.width(), barSize.height()));
    further.push_back(QRectF(keepClear.left() - padding - barSize.width(), y, barSize.width(), barSize.height()));
    for (const QRectF& candidate : further) {
        if (inside.contains(candidate) && clear(candidate))
            offTheRegion.push_back(outwardIntegral(candidate));
    }
    // The hint belongs above the toolbar; and a hint the person cannot see is no hint.
    for (const QRectF& candidate : offTheRegion) {
        const QRectF above = badgeSlots(candidate, hintRoom, keepClear, visibleFrame).front();
        if (visibleFrame.contains(above) && !above.intersects(keepClear))
            return candidate;
    }
    for (const QRectF& candidate : offTheRegion) {
        if (hintBadgeFits(candidate, hintRoom, keepClear, visibleFrame))
            return candidate;
    }
    // An empty list returns the plain toolbar although it overlaps something; regionLeftClear
    // recognises failure by that overlap.
    return offTheRegion.empty() ? plain : offTheRegion.front();
}

QRectF regionLeftClear(const QRectF& selection, const QRectF& visibleFrame, double padding, double strokeWidth,
                       QSizeF barSize)
{
    // The negative inset grows the selection by the outline's stroke.
    const QRectF keepClear = outwardIntegral(insetOrNull(selection, -strokeWidth, -strokeWidth));
    if (!controlBarAvoiding(selection, keepClear, visibleFrame, padding, barSize).intersects(keepClear))
        return selection;
    // The toolbar at the bottom of the visible frame, its hint above it, the outline's stroke above that.
    const double bottom = std::floor(visibleFrame.bottom() - padding - barSize.height() - badgeGap - hintRoomHeight
                                     - badgeGap - strokeWidth);
    // The first test would leave no row, the second would extend the selection instead of cutting
    // it. For a frame ending at 1080, padding 14, a 40 high toolbar and stroke 2, the cut is at
    // 972, which leaves the lowered toolbar exactly 1026 to 1066.
    if (bottom <= selection.top() || bottom >= selection.bottom())
        return selection;
    QRectF left = selection;
    left.setBottom(bottom);
    return left;
}

QRectF hintBadgeFrame(const QRectF& barFrame, QSizeF badgeSize, const QRectF& keepClear, const QRectF& visibleFrame)
{
    // The fallback slot may cover the region or leave the screen; call hintBadgeFits first where
    // that matters.
    if (const std::optional<QRectF> fitting = firstFittingBadge(barFrame, badgeSize, keepClear, visibleFrame))
        return *fitting;
    return badgeSlots(barFrame, badgeSize, keepClear, visibleFrame).front();
}

bool hintBadgeFits(const QRectF& barFrame, QSizeF badgeSize, const QRectF& keepClear, const QRectF& visibleFrame)
{
    return firstFittingBadge(barFrame, badgeSize, keepClear, visibleFrame).has_value();
}

std::optional<QRectF> previewFrameAvoiding(const QRectF& selection, const QRectF& keepClear, const QRectF& visibleFrame,
                                         QSizeF imagePixels, const ScrollingCaptureConfiguration& configuration,
                                         const std::optional<QRectF>& occupied)
{
    const QRectF frame = previewFrame(selection, visibleFrame, imagePixels, configuration);
    // Catches the clamped case of previewFrame, where neither side had room.
    if (frame.intersects(keepClear))
        return std::nullopt;
    if (!occupied || !frame.intersects(*occupied))
        return frame;
    // The same column, above the panel (the preview's bottom as near the selection's as it can be), else below it.
    const double top = visibleFrame.top() + configuration.chromePadding;
    const double bottom = visibleFrame.bottom() - configuration.chromePadding;
    // A preview from 100 to 600 with a panel starting at 400 and a gap of 8 gets the bottom 392.
    // Its full height would start at -108, so a top margin of 14 cuts it to 378.
    const double aboveBottom = std::min(frame.bottom(), occupied->top() - configuration.previewGap);
    const double aboveTop = std::max(top, aboveBottom - frame.height());
    const double belowTop = std::max(frame.top(), occupied->bottom() + configuration.previewGap);
    const double belowBottom = std::min(bottom, belowTop + frame.height());
    for (const QRectF& placed : {QRectF(frame.left(), aboveTop, frame.width(), aboveBottom - aboveTop),
                                 QRectF(frame.left(), belowTop, frame.width(), belowBottom - belowTop)}) {
        // Where there is no room at all the computed height is negative, and a positive minimum
        // height rejects that too.
        if (placed.height() >= configuration.previewMinHeight && !placed.intersects(keepClear)
            && !placed.intersects(*occupied))
            return outwardIntegral(placed);
    }
    return std::nullopt;
}

}  // namespace ScrollingCaptureOverlayLayout
