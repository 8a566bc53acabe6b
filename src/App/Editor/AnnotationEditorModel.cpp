/*
 * Keeps the tool and style of the next shape and mirrors what the canvas reports, so the controls
 * can be drawn from the model alone. A style change is stored first, then pushed to the handlers
 * of all tools and to the attached canvas, and then announced. In the other direction, canvas
 * reports enter through a nested listener that updates the mirrors and emits signals. Attaching a
 * canvas reads its present state once by hand, since the listener hears just what happens
 * afterwards.
 */
#include "App/Editor/AnnotationEditorModel.h"

#include "Annotation/Styles/AnnotationColorPreset.h"
#include "Annotation/Styles/AnnotationStyle.h"
#include "Annotation/Tools/ArrowToolHandler.h"
#include "Annotation/Tools/CircleToolHandler.h"
#include "Annotation/Tools/FreehandToolHandler.h"
#include "Annotation/Tools/HighlighterToolHandler.h"
#include "Annotation/Tools/LineToolHandler.h"
#include "Annotation/Tools/NumberToolHandler.h"
#include "Annotation/Tools/PixelateToolHandler.h"
#include "Annotation/Tools/RectangleToolHandler.h"
#include "Annotation/Tools/TextToolHandler.h"
#include "App/AppPreferences.h"
#include "App/Editor/AnnotationCanvasControlling.h"

#include <algorithm>

namespace {

AnnotationColor systemRed() { return AnnotationColorPreset(AnnotationColorPreset::red).color(); }
AnnotationColor systemYellow() { return AnnotationColorPreset(AnnotationColorPreset::yellow).color(); }

}  // namespace

class AnnotationEditorModel::CanvasListener final : public AnnotationCanvasListener
{
public:
    explicit CanvasListener(AnnotationEditorModel& model) : m_model(model) {}

    void toolShortcutRequested(AnnotationToolType tool) override { m_model.handleToolShortcut(tool); }
    void selectionChanged(const AnnotationList& selected) override { m_model.handleSelectionChanged(selected); }
    void zoomChanged(double magnification) override
    {
        // An exact comparison is enough, because the value is stored exactly as reported and a
        // repeated report compares equal.
        if (magnification != m_model.m_zoomLevel) {
            m_model.m_zoomLevel = magnification;
            emit m_model.zoomLevelChanged();
        }
    }
    void undoAvailabilityChanged(bool canUndo, bool canRedo) override
    {
        // Both flags are stored before the single signal, so a receiver reading them sees a
        // matching pair.
        if (canUndo != m_model.m_canUndo || canRedo != m_model.m_canRedo) {
            m_model.m_canUndo = canUndo;
            m_model.m_canRedo = canRedo;
            emit m_model.historyChanged();
        }
    }
    void numberAnnotationChanged(qint64 number) override
    {
        // The next marker follows the one just numbered: 7 gives 8, the highest number or more
        // wraps to 1, and anything below -1 is raised to 0. Testing the upper bound before adding
        // also keeps the addition from overflowing.
        m_model.setNumberHandlerNextNumber(number >= NumberToolHandler::highestNumber ? 1 : std::max<qint64>(0, number + 1));
    }
    void nextNumberChanged(qint64 number) override
    {
        // Here the number is already the next one, so it is limited to the range without adding 1,
        // and a value above the top stays at the top instead of wrapping to 1.
        m_model.setNumberHandlerNextNumber(std::clamp<qint64>(number, 0, NumberToolHandler::highestNumber));
    }
    void annotationsChanged(const AnnotationList& annotations) override { m_model.refreshLayers(annotations); }
    void backgroundChanged(const std::optional<AnnotationBackgroundStyle>& style) override
    {
        m_model.backgroundDidChange(style);
    }
    // Both keys bring back the panel that was open before the crop; they differ in whether the
    // crop is committed or cancelled.
    void cropApplyRequested() override { m_model.leaveCrop(true, true); }
    void cropCancelRequested() override { m_model.leaveCrop(false, true); }

private:
    AnnotationEditorModel& m_model;
};

// The number handler is made in the initialiser list because the same object goes into the handler
// table below; a second instance there would count separately from the one the model reads.
// Settings may be null, in which case tool choices are simply not stored.
AnnotationEditorModel::AnnotationEditorModel(AppPreferences* preferences, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_sidebarSectionFlags(preferences ? &preferences->userDefaults() : nullptr)
    , m_selectedTool(preferences ? preferences->lastAnnotationTool() : AnnotationToolType(AnnotationToolType::freehand))
    , m_filledShapeTools{AnnotationToolType::number}
    , m_globalColor(systemRed())
    , m_numberHandler(std::make_shared<NumberToolHandler>())
{
    m_canvasListener = std::make_shared<CanvasListener>(*this);
    m_toolHandlers.insert(AnnotationToolType::move, std::make_shared<MoveToolHandler>());
    m_toolHandlers.insert(AnnotationToolType::arrow, std::make_shared<ArrowToolHandler>());
    m_toolHandlers.insert(AnnotationToolType::line, std::make_shared<LineToolHandler>());
    m_toolHandlers.insert(AnnotationToolType::number, m_numberHandler);
    m_toolHandlers.insert(AnnotationToolType::rectangle, std::make_shared<RectangleToolHandler>());
    m_toolHandlers.insert(AnnotationToolType::circle, std::make_shared<CircleToolHandler>());
    m_toolHandlers.insert(AnnotationToolType::text, std::make_shared<TextToolHandler>());
    m_toolHandlers.insert(AnnotationToolType::freehand, std::make_shared<FreehandToolHandler>());
    m_toolHandlers.insert(AnnotationToolType::highlighter, std::make_shared<HighlighterToolHandler>());
    m_toolHandlers.insert(AnnotationToolType::pixelate, std::make_shared<PixelateToolHandler>());
    // The order matters: a stored highlighter may change the colour, and the handlers must receive
    // the colour that results. No canvas is attached yet, so the sync reaches the handlers alone.
    applyDefaultColorForSelectedToolIfNeeded();
    syncToolHandlers();
    refreshNextNumberMarkerValue();
}

AnnotationEditorModel::~AnnotationEditorModel() = default;

std::shared_ptr<AnnotationToolHandler> AnnotationEditorModel::toolHandler(AnnotationToolType tool) const
{
    // A tool with no entry yields a null pointer.
    return m_toolHandlers.value(tool);
}

void AnnotationEditorModel::setSelectedTool(AnnotationToolType tool)
{
    const bool changed = tool != m_selectedTool;
    m_selectedTool = tool;
    // Runs after the tool is stored, because it tests the selected tool, and before the sync, so
    // that the handlers get the replaced colour.
    applyDefaultColorForSelectedToolIfNeeded();
    if (m_preferences)
        m_preferences->setLastAnnotationTool(tool);
    syncToolHandlers();
    if (changed) {
        emit selectedToolChanged();
        emit styleChanged();
    }
}

void AnnotationEditorModel::setFilledShapeTools(const QSet<AnnotationToolType>& tools)
{
    const bool changed = tools != m_filledShapeTools;
    m_filledShapeTools = tools;
    syncToolHandlers();
    if (changed)
        emit styleChanged();
}

void AnnotationEditorModel::setGlobalColor(const AnnotationColor& color)
{
    const bool changed = !(color == m_globalColor);
    m_globalColor = color;
    syncToolHandlers();
    if (changed)
        emit styleChanged();
}

void AnnotationEditorModel::setSharedMosaicEffect(AnnotationMosaicEffect effect)
{
    const bool changed = effect != m_sharedMosaicEffect;
    m_sharedMosaicEffect = effect;
    syncToolHandlers();
    if (changed)
        emit styleChanged();
}

void AnnotationEditorModel::setSharedMetrics(const AnnotationSharedMetrics& metrics)
{
    // There is no comparison with the old metrics, so the signal follows even when the values are
    // equal.
    m_sharedMetrics = metrics;
    syncToolHandlers();
    emit styleChanged();
}

void AnnotationEditorModel::setExporting(bool exporting)
{
    if (exporting == m_isExporting)
        return;
    m_isExporting = exporting;
    emit exportingChanged();
}

void AnnotationEditorModel::applyDefaultColorForSelectedToolIfNeeded()
{
    // The first time the highlighter is selected, a colour still at the initial red becomes
    // yellow. The flag is set even if the colour was something else, so this happens at most once
    // per model: a user who later picks red and returns to the highlighter keeps red. The colour
    // is shared, so the yellow also stays when another tool is selected next.
    if (m_selectedTool != AnnotationToolType::highlighter || m_hasAppliedDefaultHighlighterColor)
        return;
    m_hasAppliedDefaultHighlighterColor = true;
    if (AnnotationStyle::colorsMatch(m_globalColor, systemRed())) {
        m_globalColor = systemYellow();
        emit styleChanged();
    }
}

void AnnotationEditorModel::syncToolHandlers()
{
    // Every handler gets the same style, not just the active one, so a later tool switch finds its
    // handler up to date.
    const AnnotationToolStyle style{m_globalColor, m_sharedMetrics, m_sharedMosaicEffect, m_filledShapeTools};
    for (const std::shared_ptr<AnnotationToolHandler>& handler : std::as_const(m_toolHandlers))
        handler->applyStyle(style);
    if (const auto canvas = m_canvas.lock()) {
        const auto active = activeToolHandler();
        // The handler is set again just when it differs, but the text style is refreshed on each
        // sync, because the style inside an unchanged handler may be new.
        if (canvas->currentToolHandler() != active)
            canvas->setCurrentToolHandler(active);
        canvas->refreshTextEditingStyle();
    }
}

void AnnotationEditorModel::refreshNextNumberMarkerValue()
{
    // The handler owns the number and this field is a copy for the interface, so code that changes
    // the handler's number has to call this afterwards.
    if (m_numberHandler->nextNumber() == m_nextNumberMarkerValue)
        return;
    m_nextNumberMarkerValue = m_numberHandler->nextNumber();
    emit nextNumberMarkerValueChanged();
}

void AnnotationEditorModel::attachCanvas(const std::shared_ptr<AnnotationCanvasControlling>& canvas)
{
    // A null canvas leaves the present attachment and all mirrors as they are; it does not detach.
    if (!canvas)
        return;
    m_canvas = canvas;
    canvas->setCurrentToolHandler(activeToolHandler());
    canvas->setListener(m_canvasListener);
    // A canvas that reports no magnification counts as 1, that is 100 %.
    const double zoom = canvas->magnification().value_or(1.0);
    if (zoom != m_zoomLevel) {
        m_zoomLevel = zoom;
        emit zoomLevelChanged();
    }
    const AnnotationDocument& document = canvas->document();
    const bool canUndo = document.editLog.canUndo();
    const bool canRedo = document.editLog.canRedo();
    if (canUndo != m_canUndo || canRedo != m_canRedo) {
        m_canUndo = canUndo;
        m_canRedo = canRedo;
        emit historyChanged();
    }
    // A selection mirrored from an earlier canvas would refer to shapes of another document, so
    // attaching starts with none.
    setSelectionState(std::nullopt);
    refreshLayers(document.annotations);
    backgroundDidChange(document.background);
    // The active handler was installed above; this last sync hands out the current style again and
    // makes the new canvas refresh its text style.
    syncToolHandlers();
}

void AnnotationEditorModel::handleToolShortcut(AnnotationToolType tool)
{
    // Pressing the shortcut of the current tool again switches its fill: rectangle pressed twice
    // selects the rectangle, then toggles its fill. For a tool without a fill, such as the arrow,
    // the second press just selects it again.
    const bool fillable = tool == AnnotationToolType::number || tool == AnnotationToolType::rectangle
        || tool == AnnotationToolType::circle;
    if (fillable && tool == m_selectedTool)
        toggleFill(tool);
    else
        setSelectedTool(tool);
}

void AnnotationEditorModel::handleSelectionChanged(const AnnotationList& annotations)
{
    // The new selection is stored and announced before the colour step, so that step runs against
    // the current selection and not the previous one.
    setSelectionState(AnnotationSelectionState::make(annotations));
    syncColorFromSelectionIfNeeded();
}

void AnnotationEditorModel::setNumberHandlerNextNumber(qint64 number)
{
    // The number goes through the handler and is then read back, so the mirror shows what the
    // handler actually holds.
    m_numberHandler->setNextNumber(number);
    refreshNextNumberMarkerValue();
}

void AnnotationEditorModel::setSelectionState(std::optional<AnnotationSelectionState> state)
{
    m_selectionState = std::move(state);
    emit selectionStateChanged();
}
