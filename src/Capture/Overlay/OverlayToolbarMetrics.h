#pragma once

#include "Utilities/Rect.h"
#include "Utilities/Size.h"

#include <vector>

// The size rule of overlay toolbars, described by the fixed widths of their items, one list per glass panel:
// 8 points of padding at each end of a panel, 4 between items, 7 between panels, always 68 high. Empty panels
// take no room.
namespace OverlayToolbarMetrics {

constexpr double barHeight = 68;
constexpr double itemHeight = 52;

Size barSize(const std::vector<std::vector<double>>& groups);
double groupWidth(const std::vector<double>& widths);

struct GroupPlacement
{
    Rect panel;               // in the bar's coordinates (zero for an empty group)
    std::vector<Rect> items;  // in the panel's coordinates
};
// Panel i and its items, panels side by side from `origin`; the y axis direction does not matter because
// every item is centred vertically in its panel.
std::vector<GroupPlacement> layout(const std::vector<std::vector<double>>& groups, const Point& origin);

}  // namespace OverlayToolbarMetrics
