/*
 * Keeps the panel's item widths in one table and derives its size from them, so both change
 * together.
 */
#include "Capture/Recording/RecordingControlPanelMetrics.h"

#include "Capture/Overlay/OverlayToolbarMetrics.h"

namespace RecordingControlPanelMetrics {

const std::vector<std::vector<double>>& groupItemWidths()
{
    static const std::vector<std::vector<double>> widths {{78, 80}, {64, 64}};
    return widths;
}

QSizeF panelSize()
{
    // Computed on the first call, then kept; C++ guards this initialisation against concurrent
    // callers.
    static const QSizeF size = OverlayToolbarMetrics::barSize(groupItemWidths());
    return size;
}

}  // namespace RecordingControlPanelMetrics
