/*
 * Turns toolbar groups into plain width lists, lets the shared metrics compute the geometry, and
 * applies the result to the panels and item widgets. Size and placement use the same width lists,
 * so both describe the same bar.
 */
#include "UI/Overlay/OverlayToolbarLayout.h"

#include "Capture/Overlay/OverlayToolbarMetrics.h"

#include <QWidget>

namespace OverlayToolbarLayout {
namespace {

std::vector<std::vector<double>> widths(const Groups& groups)
{
    std::vector<std::vector<double>> result;
    for (const std::vector<Item>& group : groups) {
        std::vector<double>& row = result.emplace_back();
        for (const Item& item : group)
            row.push_back(item.width);
    }
    return result;
}

QRect truncatedQRect(const QRectF& rect)
{
    // Each value is cut towards zero on its own: left 10.6 and width 20.6 become 10 and 20.
    return QRect(int(rect.left()), int(rect.top()), int(rect.width()), int(rect.height()));
}

}  // namespace

QSize barSize(const Groups& groups)
{
    const QSizeF size = OverlayToolbarMetrics::barSize(widths(groups));
    return QSize(int(size.width()), int(size.height()));
}

void layout(const Groups& groups, const std::vector<QWidget*>& panels, const QRect& barFrame)
{
    // Only the frame's top-left corner matters here; its size is not used.
    const auto placements = OverlayToolbarMetrics::layout(widths(groups), QPointF(barFrame.x(), barFrame.y()));
    for (size_t i = 0; i < groups.size() && i < panels.size(); ++i) {
        panels[i]->setGeometry(truncatedQRect(placements[i].panel));
        for (size_t k = 0; k < groups[i].size(); ++k)
            groups[i][k].view->setGeometry(truncatedQRect(placements[i].items[k]));
    }
}

}  // namespace OverlayToolbarLayout
