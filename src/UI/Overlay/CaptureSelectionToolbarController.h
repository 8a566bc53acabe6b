#pragma once

#include "Capture/CapturePreset.h"
#include "Capture/CaptureSelectionAction.h"
#include "Capture/CaptureSelectionRequest.h"
#include "UI/Overlay/OverlayToolbarLayout.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <optional>

class OverlayGlassPanel;
class OverlayHintBadge;
class OverlayToolbarButton;
class ToolbarSettingsCluster;

// The floating controls of one selection overlay: the hint in the middle, the preset badge at the top and,
// once there is a selection, the control strip next to it (the action buttons of the request's style and the
// size cluster). Geometry is in the host's points, like the selection.
class CaptureSelectionToolbarController : public QObject
{
    Q_OBJECT

public:
    CaptureSelectionToolbarController(CaptureSelectionRequest request, bool microphoneEnabled, QObject* parent = nullptr);
    ~CaptureSelectionToolbarController() override;

    bool microphoneEnabled() const { return m_microphoneEnabled; }

    // Creates every control inside `host`; once.
    void install(QWidget* host);
    void updatePresetBadge(const CapturePreset& activePreset);
    void updateVisibility(bool hasSelection);
    void updateMetrics(const std::optional<QRectF>& selection);
    // Whether a point (host coordinates) lies on a visible panel of the strip.
    bool hitTestFloatingToolbar(const QPointF& point) const;
    // Places the badges and, with a selection, the strip (bounds and selection in host coordinates).
    void layoutChrome(const QRectF& bounds, const std::optional<QRectF>& selection);

    OverlayHintBadge* helperBadge() const { return m_helperBadge; }
    QLabel* presetBadge() const { return m_presetBadge; }
    OverlayGlassPanel* actionsGroup() const { return m_actionsGroup; }
    const std::vector<OverlayToolbarLayout::Item>& actionItems() const { return m_actionItems; }
    ToolbarSettingsCluster* settings() const { return m_settings.get(); }
    OverlayToolbarButton* microphoneButton() const { return m_microphoneButton; }
    // The strip's frame from the last layout (host coordinates); nothing while hidden.
    std::optional<QRectF> controlStripFrame() const { return m_stripFrame; }

signals:
    // No action: the request's own start button (Start, Record).
    void confirmRequested(std::optional<CaptureSelectionAction> action);
    void cancelRequested();
    void widthEdited(double width);
    void heightEdited(double height);

private:
    OverlayToolbarButton* addActionButton(std::optional<CaptureSelectionAction> action, const QString& symbol,
                                          const QString& title, bool accent);
    void installStartButton(const CaptureSelectionActionStyle::Button& style);
    void installRecordingChrome();
    void installAllInOneChrome();
    void installSettingsCluster();
    void updateMicrophoneButton();
    void markHostNeedsLayout();
    static QRectF panelFrame(QWidget* panel);

    CaptureSelectionRequest m_request;
    bool m_microphoneEnabled;
    QPointer<QWidget> m_host;
    OverlayHintBadge* m_helperBadge = nullptr;
    QLabel* m_presetBadge = nullptr;
    OverlayGlassPanel* m_actionsGroup = nullptr;
    std::vector<OverlayToolbarLayout::Item> m_actionItems;
    std::unique_ptr<ToolbarSettingsCluster> m_settings;
    OverlayToolbarButton* m_microphoneButton = nullptr;
    std::optional<QRectF> m_stripFrame;
};
