#pragma once

#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

// Places overlay toolbar groups side by side: group i in the i-th glass panel, its items at fixed widths (see
// OverlayToolbarMetrics for the rule). Coordinates are those of the panels' parent.
namespace OverlayToolbarLayout {

struct Item
{
    QWidget* view = nullptr;
    double width = 0;
};
using Groups = std::vector<std::vector<Item>>;

QSize barSize(const Groups& groups);
// Panels beyond the groups are left alone, and groups beyond the panels; an empty group's panel gets a zero
// frame and takes no room.
void layout(const Groups& groups, const std::vector<QWidget*>& panels, const QRect& barFrame);

}  // namespace OverlayToolbarLayout
