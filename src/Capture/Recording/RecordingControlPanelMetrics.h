#pragma once

#include <QSizeF>

#include <vector>

// The size of the recording's control panel: one toolbar of two glass groups, the elapsed time (78) with the
// microphone indicator (80, room for its caption), then Discard and Stop (64 each), by the overlay toolbar's size
// rule. The panel view lays its items out at these widths and the recording places a panel of this size.
namespace RecordingControlPanelMetrics {

const std::vector<std::vector<double>>& groupItemWidths();
// 333 x 68 points.
QSizeF panelSize();

}  // namespace RecordingControlPanelMetrics
