#pragma once

#include <QRectF>

#include <optional>

class OverlayGlassPanel;
class OverlayToolbarButton;
class OverlayToolbarMetricColumn;
class QWidget;

// The size cluster of the selection toolbar: the width field, a cancelling cross and the height field in one
// glass panel. Its owner listens to the fields' commits and the cross's clicks.
class ToolbarSettingsCluster
{
public:
    explicit ToolbarSettingsCluster(QWidget* host);

    OverlayGlassPanel* group() const { return m_group; }
    OverlayToolbarMetricColumn* widthColumn() const { return m_widthColumn; }
    OverlayToolbarMetricColumn* heightColumn() const { return m_heightColumn; }
    OverlayToolbarButton* closeButton() const { return m_closeButton; }

    // Shows the selection's rounded size, or empties both fields.
    void updateMetrics(const std::optional<QRectF>& selection);

private:
    OverlayGlassPanel* m_group;
    OverlayToolbarMetricColumn* m_widthColumn;
    OverlayToolbarMetricColumn* m_heightColumn;
    OverlayToolbarButton* m_closeButton;
};
