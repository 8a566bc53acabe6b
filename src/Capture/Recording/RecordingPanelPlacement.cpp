/*
 * Places the control panel by trying spots in order of preference and taking the first that fits.
 * The plain placement comes first; only when it overlaps the region to keep clear are the two
 * sides tried, and it is the answer again when both fail. Vertical coordinates grow downwards
 * throughout.
 */
#include "Capture/Recording/RecordingPanelPlacement.h"

#include "Utilities/RectRules.h"

#include <algorithm>

namespace RecordingPanelPlacement {

QRectF panelFrame(const QRectF& selection, const QRectF& visibleFrame, QSizeF panelSize, double padding, double anchorHeight)
{
    const double width = panelSize.width();
    const double height = panelSize.height();
    const QRectF& v = visibleFrame;
    const double x = std::max(v.left() + padding, std::min(selection.center().x() - width / 2, v.right() - width - padding));
    // The panel's bottom edge sits anchorHeight + p under the selection when that stays p inside V.
    double y = v.bottom() - padding - height;
    // The top edge for that bottom edge: selection bottom 800, anchor 60, padding 10 and height 50
    // give 820, so the panel ends at 870.
    const double below = selection.bottom() + anchorHeight + padding - height;
    if (below + height <= v.bottom() - padding)
        y = below;
    else if (v.top() + padding <= selection.top() - padding - height)
        y = selection.top() - padding - height;
    return outwardIntegral(QRectF(x, y, width, height));
}

QRectF panelFrameAvoiding(const QRectF& selection, const QRectF& keepClear, const QRectF& visibleFrame, QSizeF panelSize,
                        double padding, double anchorHeight)
{
    const QRectF plain = panelFrame(selection, visibleFrame, panelSize, padding, anchorHeight);
    if (!plain.intersects(keepClear))
        return plain;
    const QRectF& v = visibleFrame;
    const double y = std::max(v.bottom() - padding - panelSize.height(), v.top());
    // Room and overlap are tested on the rounded frame, because rounding outwards can make it
    // larger.
    const QRectF right = outwardIntegral(QRectF(keepClear.right() + padding, y, panelSize.width(), panelSize.height()));
    if (right.right() <= v.right() && !right.intersects(keepClear))
        return right;
    const QRectF left = outwardIntegral(QRectF(keepClear.left() - padding - panelSize.width(), y, panelSize.width(), panelSize.height()));
    if (left.left() >= v.left() && !left.intersects(keepClear))
        return left;
    return plain;
}

}  // namespace RecordingPanelPlacement
