#pragma once

#include <QRectF>
#include <QSizeF>

#include <vector>

// The size rule of overlay toolbars, described by the fixed widths of their items, one list per glass panel:
// 8 points of padding at each end of a panel, 4 between items, 7 between panels, always 68 high. Empty panels
// take no room.
namespace OverlayToolbarMetrics {

constexpr double barHeight = 68;
constexpr double itemHeight = 52;

QSizeF barSize(const std::vector<std::vector<double>>& groups);
double groupWidth(const std::vector<double>& widths);

struct GroupPlacement
{
    QRectF panel;               // in the bar's coordinates (zero for an empty group)
    std::vector<QRectF> items;  // in the panel's coordinates
};
// Panel i and its items, panels side by side from `origin`; the y axis direction does not matter because
// every item is centred vertically in its panel.
std::vector<GroupPlacement> layout(const std::vector<std::vector<double>>& groups, const QPointF& origin);

}  // namespace OverlayToolbarMetrics
