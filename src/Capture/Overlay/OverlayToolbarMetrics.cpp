/*
 * Turns item widths into the size of a bar and the rectangles of its panels and items. Measuring
 * and placing share groupWidth() and the same gap of 7, so a bar sized by one holds what the other
 * lays out.
 */
#include "Capture/Overlay/OverlayToolbarMetrics.h"

#include "Utilities/RectRules.h"

#include <numeric>

namespace OverlayToolbarMetrics {

double groupWidth(const std::vector<double>& widths)
{
    if (widths.empty())
        return 0;
    // Items of 52 and 60 give 112 + 16 + 4 = 132. The empty case has to leave earlier, because
    // size() is unsigned and size() - 1 would wrap.
    return std::accumulate(widths.begin(), widths.end(), 0.0) + 16 + double(widths.size() - 1) * 4;
}

QSizeF barSize(const std::vector<std::vector<double>>& groups)
{
    double width = 0;
    int count = 0;
    for (const std::vector<double>& group : groups) {
        if (group.empty())
            continue;
        width += groupWidth(group);
        ++count;
    }
    if (count == 0)
        return {0, 0};
    return {width + (count - 1) * 7, barHeight};
}

std::vector<GroupPlacement> layout(const std::vector<std::vector<double>>& groups, const QPointF& origin)
{
    std::vector<GroupPlacement> placements;
    double x = origin.x();
    for (const std::vector<double>& group : groups) {
        GroupPlacement placement;
        if (group.empty()) {
            // The blank entry keeps result i matched to group i, while x stays put so no gap
            // opens.
            placements.push_back(placement);
            continue;
        }
        const double width = groupWidth(group);
        placement.panel = outwardIntegral(QRectF(x, origin.y(), width, barHeight));
        double itemX = 8;
        for (double itemWidth : group) {
            placement.items.push_back(outwardIntegral(QRectF(itemX, 8, itemWidth, itemHeight)));
            itemX += itemWidth + 4;
        }
        placements.push_back(placement);
        x += width + 7;
    }
    return placements;
}

}  // namespace OverlayToolbarMetrics
