#pragma once

#include "Utilities/Size.h"

#include <vector>

// The size of the recording's control panel: one toolbar of two glass groups, the elapsed time (78) with the
// microphone indicator (64), then Discard and Stop (64 each), by the overlay toolbar's size rule.
namespace RecordingControlPanelMetrics {

const std::vector<std::vector<double>>& groupItemWidths();
// 317 x 68 points.
Size panelSize();

}  // namespace RecordingControlPanelMetrics
