#pragma once

#include "Annotation/Background/AnnotationBackgroundStyle.h"
#include "Annotation/Crop/AnnotationCropSession.h"
#include "Annotation/Editing/AnnotationSelectionState.h"
#include "Annotation/Layers/AnnotationLayerItem.h"
#include "Annotation/Layers/AnnotationLayerPlacement.h"
#include "Annotation/Shapes/AnnotationSharedMetrics.h"
#include "Annotation/Styles/AnnotationStyleState.h"
#include "Annotation/Tools/AnnotationToolHandler.h"
#include "App/Editor/AnnotationSidebarPanel.h"
#include "App/Editor/AnnotationSidebarSectionFlags.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class AnnotationBackgroundImageChoosing;
class AnnotationCanvasControlling;
class AnnotationCanvasListener;
class AnnotationCropSession;
class AppPreferences;
class NumberToolHandler;

// The state behind one editor session, read and driven by the toolbar and the sidebar: the tool and the style of
// the next shape (one handler per tool, kept in step with the shared colour, fill flags, effect and metrics), the
// mirrors of what the canvas reports (zoom, undo, selection, layers, background, next marker), the open panel and
// crop, and the memory of the last background frame.
//
// The model never edits the document itself: it asks the attached canvas, which records the edit and reports
// back through the listener the model installs. Without a canvas those edits do nothing. While `isExporting`
// no style, layer, crop or background edit reaches the canvas. Signals fire only on a real change, except
// selectionStateChanged, cropSessionChanged and styleChanged after a metrics write, which fire on every write.
// GUI thread only.
class AnnotationEditorModel : public QObject
{
    Q_OBJECT

public:
    // The stored last tool when there is a settings store, else freehand.
    explicit AnnotationEditorModel(AppPreferences* preferences, QObject* parent = nullptr);
    ~AnnotationEditorModel() override;

    // Who chooseBackgroundImage asks; must outlive the model. Without one the model chooses nothing.
    void setBackgroundImageChooser(AnnotationBackgroundImageChoosing* chooser) { m_backgroundImageChooser = chooser; }

    // Connects the model to the canvas (held weakly); attaching again replaces the listener and re-reads it.
    void attachCanvas(const std::shared_ptr<AnnotationCanvasControlling>& canvas);
    std::shared_ptr<AnnotationCanvasControlling> canvas() const { return m_canvas.lock(); }

    // Tools and style of the next shape.
    AnnotationToolType selectedTool() const { return m_selectedTool; }
    // Persists the tool and resynchronises the handlers on every write, also of the current tool.
    void setSelectedTool(AnnotationToolType tool);
    const QSet<AnnotationToolType>& filledShapeTools() const { return m_filledShapeTools; }
    void setFilledShapeTools(const QSet<AnnotationToolType>& tools);
    const AnnotationColor& globalColor() const { return m_globalColor; }
    void setGlobalColor(const AnnotationColor& color);
    void setSharedMosaicEffect(AnnotationMosaicEffect effect);
    const AnnotationSharedMetrics& sharedMetrics() const { return m_sharedMetrics; }
    void setSharedMetrics(const AnnotationSharedMetrics& metrics);
    std::shared_ptr<AnnotationToolHandler> toolHandler(AnnotationToolType tool) const;
    std::shared_ptr<AnnotationToolHandler> activeToolHandler() const { return toolHandler(m_selectedTool); }

    // Mirrors of the canvas.
    double zoomLevel() const { return m_zoomLevel; }
    bool canUndo() const { return m_canUndo; }
    bool canRedo() const { return m_canRedo; }
    qint64 nextNumberMarkerValue() const { return m_nextNumberMarkerValue; }

    bool isExporting() const { return m_isExporting; }
    void setExporting(bool exporting);

    // Style (the toolbar's style controls).
    AnnotationStyleState styleState() const;
    // Number, rectangle and circle only.
    void toggleFill(AnnotationToolType tool);
    // Only for a metric the style state offers: restyles the selection, then becomes the shared value.
    void updateParameter(double value, AnnotationMetricKind kind);
    void updateMosaicEffect(AnnotationMosaicEffect effect);
    void updateColor(const AnnotationColor& color);

    // Sidebar panels and crop.
    std::optional<AnnotationSidebarPanel> sidebarPanel() const { return m_sidebarPanel; }
    // The collapsed flags of the panels' sections, in the settings store when there is one.
    AnnotationSidebarSectionFlags& sidebarSectionFlags() { return m_sidebarSectionFlags; }
    AnnotationCropSession* cropSession() const { return m_cropSession; }
    void toggleSidebarPanel(AnnotationSidebarPanel panel);
    void beginCrop();
    void leaveCrop(bool commit, bool restoringPanel);

    // Layers, in document order (back to front).
    const QList<AnnotationLayerItem>& layers() const { return m_layers; }
    QSet<QUuid> selectedLayerIDs() const;
    void selectLayers(const QSet<QUuid>& ids);
    void setLayersHidden(bool hidden, const QSet<QUuid>& ids);
    void toggleLayerVisibility(const QUuid& id);
    void moveLayers(const QSet<QUuid>& ids, AnnotationLayerPlacement placement);
    // Offsets in the panel's front-first list; `toOffset` is the insertion row before the move.
    void moveLayerRows(const QList<int>& fromOffsets, int toOffset);
    void deleteLayers(const QSet<QUuid>& ids);

    // Background frame.
    const std::optional<AnnotationBackgroundStyle>& background() const { return m_background; }
    bool isBackgroundEnabled() const { return m_background.has_value(); }
    const std::optional<AnnotationBackgroundStyle>& lastBackgroundStyle() const { return m_lastBackgroundStyle; }
    const std::optional<AnnotationBackgroundImage>& backgroundImage() const { return m_backgroundImage; }
    const std::optional<AnnotationBackgroundColor>& customBackgroundColor() const { return m_customBackgroundColor; }
    double lastBlurAmount() const { return m_lastBlurAmount; }
    // True while a slider or colour well is dragged: the edits meanwhile undo as one step.
    bool isAdjustingBackground() const { return m_isAdjustingBackground; }
    void setAdjustingBackground(bool adjusting) { m_isAdjustingBackground = adjusting; }
    void setBackgroundEnabled(bool enabled);
    void commitBackground(const std::optional<AnnotationBackgroundStyle>& style, bool coalescing);
    void updateBackgroundFill(const AnnotationBackgroundFill& fill);
    AnnotationBackgroundColor selectCustomBackgroundColor();
    // Asks the user for a background picture; none when cancelled.
    std::optional<AnnotationBackgroundImage> chooseBackgroundImage();

    // The layout a frame gets when a fill is chosen before any frame was on.
    static AnnotationBackgroundStyle defaultFrameLayout(const AnnotationBackgroundFill& fill);

signals:
    // The toolbar's and the keys' requests, which the window's controller carries out.
    void copyRequested();
    void saveAsRequested();
    void doneRequested();
    void cancelRequested();
    void selectedToolChanged();
    // The colour, fill flags, effect or metrics of the next shape.
    void styleChanged();
    void zoomLevelChanged();
    void historyChanged();
    void nextNumberMarkerValueChanged();
    void selectionStateChanged();
    void exportingChanged();
    void sidebarPanelChanged();
    void cropSessionChanged();
    void layersChanged();
    void backgroundChanged();

private:
    void applyDefaultColorForSelectedToolIfNeeded();
    void syncToolHandlers();
    void refreshNextNumberMarkerValue();
    void handleToolShortcut(AnnotationToolType tool);
    void handleSelectionChanged(const AnnotationList& annotations);
    void setNumberHandlerNextNumber(qint64 number);
    void setSelectionState(std::optional<AnnotationSelectionState> state);
    void setSidebarPanel(std::optional<AnnotationSidebarPanel> panel);
    void setCropSession(AnnotationCropSession* session);
    void syncColorFromSelectionIfNeeded();
    void applyToSelection(const std::function<bool(AnnotationCanvasControlling&)>& operation);
    void refreshLayers(const AnnotationList& annotations);
    void reorderLayers(const QList<QUuid>& order);
    void backgroundDidChange(const std::optional<AnnotationBackgroundStyle>& style);
    std::optional<AnnotationMosaicEffectGroupState> mosaicEffectGroup(std::optional<AnnotationMosaicEffect> effect,
                                                                      bool isMixed, bool isSupported) const;

    QHash<AnnotationToolType, std::shared_ptr<AnnotationToolHandler>> m_toolHandlers;
    std::weak_ptr<AnnotationCanvasControlling> m_canvas;
    // Hears the canvases for the model; canvases hold it weakly, so they report nothing once the model is gone.
    class CanvasListener;
    std::shared_ptr<AnnotationCanvasListener> m_canvasListener;
    AppPreferences* m_preferences = nullptr;
    AnnotationBackgroundImageChoosing* m_backgroundImageChooser = nullptr;
    AnnotationSidebarSectionFlags m_sidebarSectionFlags;
    bool m_hasAppliedDefaultHighlighterColor = false;
    AnnotationToolType m_selectedTool = AnnotationToolType::freehand;
    QSet<AnnotationToolType> m_filledShapeTools;
    AnnotationColor m_globalColor;
    // Also in m_toolHandlers; held by its own type for the next marker's number.
    std::shared_ptr<NumberToolHandler> m_numberHandler;
    AnnotationMosaicEffect m_sharedMosaicEffect = AnnotationMosaicEffect::pixelate;
    AnnotationSharedMetrics m_sharedMetrics;
    double m_zoomLevel = 1;
    bool m_canUndo = false;
    bool m_canRedo = false;
    qint64 m_nextNumberMarkerValue = 1;
    std::optional<AnnotationSelectionState> m_selectionState;
    bool m_isExporting = false;
    std::optional<AnnotationSidebarPanel> m_sidebarPanel;
    QPointer<AnnotationCropSession> m_cropSession;
    QList<AnnotationLayerItem> m_layers;
    std::optional<AnnotationSidebarPanel> m_panelBeforeCrop;
    std::optional<AnnotationBackgroundStyle> m_background;
    std::optional<AnnotationBackgroundStyle> m_lastBackgroundStyle;
    std::optional<AnnotationBackgroundImage> m_backgroundImage;
    std::optional<AnnotationBackgroundColor> m_customBackgroundColor;
    double m_lastBlurAmount = 0.5;
    bool m_isAdjustingBackground = false;
};
