// The sidebar half of AnnotationEditorModel: panels, crop, layers and the background frame.
#include "App/Editor/AnnotationEditorModel.h"

#include "Annotation/Background/AnnotationBackgroundPresets.h"
#include "Annotation/Crop/AnnotationCropSession.h"
#include "Annotation/Layers/AnnotationLayerNaming.h"
#include "Annotation/Layers/AnnotationLayerOrdering.h"
#include "App/Editor/AnnotationBackgroundImageChoosing.h"
#include "App/Editor/AnnotationCanvasControlling.h"

#include <algorithm>

AnnotationBackgroundStyle AnnotationEditorModel::defaultFrameLayout(const AnnotationBackgroundFill& fill)
{
    // Style fields not assigned here keep the defaults of the style type.
    AnnotationBackgroundStyle style;
    style.fill = fill;
    style.padding = 48;
    style.cornerRadius = 12;
    style.shadow = 0.5;
    return style;
}

void AnnotationEditorModel::setSidebarPanel(std::optional<AnnotationSidebarPanel> panel)
{
    if (panel == m_sidebarPanel)
        return;
    m_sidebarPanel = panel;
    emit sidebarPanelChanged();
}

void AnnotationEditorModel::setCropSession(AnnotationCropSession* session)
{
    // The session is held through a QPointer: the model does not delete it, and one destroyed
    // elsewhere reads as null, which the crop checks treat as not cropping.
    m_cropSession = session;
    emit cropSessionChanged();
}

void AnnotationEditorModel::toggleSidebarPanel(AnnotationSidebarPanel panel)
{
    // Crop is switched by whether a session exists, not by which panel is open. Switching it off
    // this way discards the crop and returns to the earlier panel.
    if (panel == AnnotationSidebarPanel::crop) {
        if (m_cropSession)
            leaveCrop(false, true);
        else
            beginCrop();
        return;
    }
    // Choosing another panel cancels a running crop without restoring the earlier panel. That
    // leaves no panel open, so the toggle below opens the requested one, even if it was the one
    // open before the crop. Restoring first would make the toggle close it.
    if (m_cropSession)
        leaveCrop(false, false);
    setSidebarPanel(m_sidebarPanel == panel ? std::nullopt : std::optional(panel));
}

void AnnotationEditorModel::beginCrop()
{
    const auto canvas = m_canvas.lock();
    if (m_isExporting || !canvas)
        return;
    // Must be saved before the crop panel replaces it, as this is what leaving the crop goes back
    // to.
    m_panelBeforeCrop = m_sidebarPanel;
    setCropSession(canvas->beginCropSession());
    setSidebarPanel(AnnotationSidebarPanel::crop);
}

void AnnotationEditorModel::leaveCrop(bool commit, bool restoringPanel)
{
    // Makes leaving harmless when no crop is running; otherwise the reset below would close
    // whatever panel is open.
    if (!m_cropSession)
        return;
    // If the canvas is already gone there is nothing to commit or cancel, but the session and
    // panel state are still cleared.
    if (const auto canvas = m_canvas.lock()) {
        if (commit)
            canvas->commitCropSession();
        else
            canvas->cancelCropSession();
    }
    setCropSession(nullptr);
    setSidebarPanel(restoringPanel ? m_panelBeforeCrop : std::nullopt);
    // Cleared after it has been used, so an old panel is not carried into a later crop.
    m_panelBeforeCrop.reset();
}

QSet<QUuid> AnnotationEditorModel::selectedLayerIDs() const
{
    QSet<QUuid> ids;
    if (m_selectionState) {
        for (const AnnotationPtr& annotation : m_selectionState->annotations)
            ids.insert(annotation->id());
    }
    return ids;
}

void AnnotationEditorModel::refreshLayers(const AnnotationList& annotations)
{
    // The whole list is rebuilt from the report and compared as a whole, so a changed title or
    // hidden flag counts as a change just like a new order, while an equal list emits nothing.
    QList<AnnotationLayerItem> layers;
    layers.reserve(annotations.size());
    for (const AnnotationPtr& annotation : annotations) {
        layers.append({annotation->id(), annotation->toolType(), AnnotationLayerNaming::symbolName(*annotation),
                       AnnotationLayerNaming::title(*annotation), annotation->isHidden()});
    }
    if (layers == m_layers)
        return;
    m_layers = layers;
    emit layersChanged();
}

void AnnotationEditorModel::selectLayers(const QSet<QUuid>& ids)
{
    if (const auto canvas = m_canvas.lock(); canvas && !m_isExporting)
        canvas->selectAnnotations(ids);
}

void AnnotationEditorModel::setLayersHidden(bool hidden, const QSet<QUuid>& ids)
{
    if (ids.isEmpty())
        return;
    if (const auto canvas = m_canvas.lock(); canvas && !m_isExporting)
        canvas->setAnnotationsHidden(hidden, ids);
}

void AnnotationEditorModel::toggleLayerVisibility(const QUuid& id)
{
    // The hidden flag is read from the mirrored list. An id that is no longer there does nothing,
    // and the list itself changes when the canvas reports the edit.
    const auto layer = std::find_if(m_layers.cbegin(), m_layers.cend(),
                                    [&id](const AnnotationLayerItem& item) { return item.id == id; });
    if (layer != m_layers.cend())
        setLayersHidden(!layer->isHidden, {id});
}

void AnnotationEditorModel::moveLayers(const QSet<QUuid>& ids, AnnotationLayerPlacement placement)
{
    QList<QUuid> current;
    for (const AnnotationLayerItem& layer : m_layers)
        current.append(layer.id);
    // The order is computed from the mirrored layers, back to front, and covers the whole
    // document, not just the moved ids.
    reorderLayers(AnnotationLayerOrdering::order(current, ids, placement));
}

void AnnotationEditorModel::moveLayerRows(const QList<int>& fromOffsets, int toOffset)
{
    QList<QUuid> current;
    for (const AnnotationLayerItem& layer : m_layers)
        current.append(layer.id);
    // The ids run back to front while the offsets count from the front; both are passed on as they
    // are, so callers must not reverse the offsets first.
    reorderLayers(AnnotationLayerOrdering::orderMovingRows(current, fromOffsets, toOffset));
}

void AnnotationEditorModel::reorderLayers(const QList<QUuid>& order)
{
    if (m_isExporting)
        return;
    // A move that ends where it began, such as bringing the front layer to the front, is stopped
    // here, so the canvas gets no edit that changes nothing.
    QList<QUuid> current;
    for (const AnnotationLayerItem& layer : m_layers)
        current.append(layer.id);
    if (order == current)
        return;
    if (const auto canvas = m_canvas.lock())
        canvas->reorderAnnotations(order);
}

void AnnotationEditorModel::deleteLayers(const QSet<QUuid>& ids)
{
    if (ids.isEmpty())
        return;
    if (const auto canvas = m_canvas.lock(); canvas && !m_isExporting)
        canvas->removeAnnotations(ids);
}

void AnnotationEditorModel::backgroundDidChange(const std::optional<AnnotationBackgroundStyle>& style)
{
    bool changed = style != m_background;
    // Switching the frame off clears just the current style. The last style, picture, custom
    // colour and blur amount remain, so switching it on again or returning to a kind of fill can
    // start from them.
    m_background = style;
    if (style) {
        changed = changed || style != m_lastBackgroundStyle;
        m_lastBackgroundStyle = style;
        if (const auto* solid = std::get_if<AnnotationBackgroundFills::Solid>(&style->fill)) {
            // A preset colour is not remembered as custom, so picking a preset leaves the user's
            // own colour in place.
            if (!AnnotationBackgroundPresets::solidColors().contains(solid->color))
                m_customBackgroundColor = solid->color;
        } else if (const auto* image = std::get_if<AnnotationBackgroundFills::Image>(&style->fill)) {
            m_backgroundImage = image->image;
        } else if (const auto* blur = std::get_if<AnnotationBackgroundFills::Blur>(&style->fill)) {
            m_lastBlurAmount = blur->amount;
        }
    }
    if (changed)
        emit backgroundChanged();
}

void AnnotationEditorModel::setBackgroundEnabled(bool enabled)
{
    if (m_isExporting || enabled == isBackgroundEnabled())
        return;
    // Switching the frame on or off ends any drag in progress, and the commit below is passed as
    // not coalescing, so it is not merged into the drag's step.
    m_isAdjustingBackground = false;
    // The frame used last comes back with all its settings; the general default style applies when
    // this model has not seen one.
    if (enabled)
        commitBackground(m_lastBackgroundStyle ? *m_lastBackgroundStyle : AnnotationBackgroundStyle::defaultStyle(),
                         false);
    else
        commitBackground(std::nullopt, false);
}

void AnnotationEditorModel::commitBackground(const std::optional<AnnotationBackgroundStyle>& style, bool coalescing)
{
    // The model's own background is not touched here. It changes when the canvas reports the new
    // style, so an edit dropped for lack of a canvas or during an export leaves the mirror
    // correct.
    if (const auto canvas = m_canvas.lock(); canvas && !m_isExporting)
        canvas->setBackground(style, coalescing);
}

void AnnotationEditorModel::updateBackgroundFill(const AnnotationBackgroundFill& fill)
{
    if (m_isExporting)
        return;
    m_isAdjustingBackground = false;
    // Just the fill is replaced; the layout comes from the current frame, else the last one, else
    // the default. With a current padding of 30, picking a new colour keeps 30, while a first
    // frame gets 48.
    AnnotationBackgroundStyle style = m_background ? *m_background
        : m_lastBackgroundStyle                    ? *m_lastBackgroundStyle
                                                   : defaultFrameLayout(fill);
    style.fill = fill;
    commitBackground(style, false);
}

AnnotationBackgroundColor AnnotationEditorModel::selectCustomBackgroundColor()
{
    // The remembered custom colour wins, then the current solid fill, then the value with all
    // components at 1. Non-preset solids are remembered when reported, so the second case applies
    // to a preset colour, which becomes the starting point.
    AnnotationBackgroundColor color{1, 1, 1, 1};
    if (m_customBackgroundColor) {
        color = *m_customBackgroundColor;
    } else if (m_background) {
        if (const auto* solid = std::get_if<AnnotationBackgroundFills::Solid>(&m_background->fill))
            color = solid->color;
    }
    updateBackgroundFill(AnnotationBackgroundFills::Solid{color});
    // The colour is returned even when an export or an absent canvas kept the fill from being
    // applied.
    return color;
}

std::optional<AnnotationBackgroundImage> AnnotationEditorModel::chooseBackgroundImage()
{
    return m_backgroundImageChooser ? m_backgroundImageChooser->chooseBackgroundImage() : std::nullopt;
}
