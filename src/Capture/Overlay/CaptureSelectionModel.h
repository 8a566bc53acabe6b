#pragma once

#include "Capture/CapturePreset.h"
#include "Capture/CaptureSelectionAction.h"
#include "Capture/CaptureSelectionRequest.h"
#include "Capture/Overlay/CaptureOverlayStyle.h"
#include "Capture/Overlay/CaptureSelectionHost.h"
#include "Capture/Overlay/OverlayCursor.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

// What one screen's selection overlay does with the pointer and the keys, without any widget: it creates,
// moves and resizes the selection by its eight handles, applies the active preset (an aspect ratio or a fixed
// size), takes typed sizes, cycles presets and decides the cursor. The view feeds it events and draws what it
// holds.
//
// Coordinates are the view's points (origin at its top-left, y down); the bounds are the view's
// (0, 0, width, height). Every selection it holds is in whole points. A release never confirms: confirmation
// comes from Return, Enter or a toolbar button, through confirmation().
class CaptureSelectionModel
{
public:
    enum class InteractionKind { none, creating, moving, resizing };

    CaptureSelectionModel(double width, double height, CaptureSelectionRequest request);

    // The view it works for, which outlives it or is unset first; none: no toolbar, and changes go untold.
    void setHost(CaptureSelectionHost* host) { m_host = host; }

    const CaptureSelectionRequest& request() const { return m_request; }
    QRectF bounds() const { return m_bounds; }
    const std::optional<QRectF>& selection() const { return m_selection; }
    const CapturePreset& activePreset() const { return m_activePreset; }
    InteractionKind interaction() const { return m_interaction; }
    OverlayCursor cursor() const { return m_cursor; }
    std::optional<QPointF> pointer() const { return m_pointer; }
    bool isIgnoringPointerSequence() const { return m_ignoring; }

    void press(const QPointF& point);
    void drag(const QPointF& point);
    void release(const QPointF& point);
    void move(const QPointF& point);

    // R and Shift-R: the next or previous preset; nothing when presets are off or none is offered.
    void cyclePreset(bool forward);
    // A choice from the preset menu by identifier; unknown identifiers change nothing.
    void choosePreset(const QString& presetID);
    // A width or height typed into the toolbar: clamped to [minimum, bounds], shifted to fit, no preset applied.
    void applyTypedWidth(double value);
    void applyTypedHeight(double value);

    // The rectangle and action a confirmation yields: the given action, else the single button's action, else
    // capture. Nothing without a selection.
    std::optional<std::pair<QRectF, CaptureSelectionAction>> confirmation(std::optional<CaptureSelectionAction> action) const;

    // Without a selection and with a fixed-size preset: the rectangle a click at the pointer would place.
    std::optional<QRectF> fixedSizePreview() const;
    // The part of the view to repaint after a selection change: the union of both, each grown by as far as its
    // marks reach (16 points, more for a tiny one), or nothing for the whole view.
    static std::optional<QRectF> redrawRect(const std::optional<QRectF>& old, const std::optional<QRectF>& current);
    // The parts of that union that can look different, so that a drag repaints only them: a band 32 points
    // wide along every edge of both rectangles (the border, corner marks, edge pills and their glow; wider
    // for a rectangle smaller than a corner mark, whose arms reach past its opposite sides) and the
    // area inside one rectangle but not the other (where the dimming came or went). The inside common to both
    // stays as it was. Overlapping pieces; nothing for the whole view.
    static std::optional<std::vector<QRectF>> redrawAreas(const std::optional<QRectF>& old, const std::optional<QRectF>& current);
    // The selection with a ratio applied around its centre, at least `minimum` each way, inside the bounds.
    static QRectF fittedToRatio(const QRectF& rect, double ratio, double minimum, const QRectF& bounds);

private:
    void setSelection(std::optional<QRectF> selection);
    bool isOverToolbar(const QPointF& point) const;
    void updateCursor(const QPointF& point);
    void applyActivePresetToSelection();
    std::optional<double> presetRatio() const;
    QRectF creatingRect(const QPointF& point) const;
    QRectF resizedRect(const QPointF& point) const;
    QRectF fixedSizeRect(const QPointF& centre) const;

    CaptureSelectionHost* m_host = nullptr;
    CaptureSelectionRequest m_request;
    QRectF m_bounds;
    CapturePreset m_activePreset = CapturePreset::freeform();
    std::optional<QRectF> m_selection;
    std::optional<QPointF> m_pointer;
    OverlayCursor m_cursor = OverlayCursor::crosshair;
    bool m_ignoring = false;

    InteractionKind m_interaction = InteractionKind::none;
    QPointF m_origin;            // creating: the press; moving: the drag origin
    QRectF m_initialSelection;   // moving and resizing
    CaptureOverlayStyle::Handle m_handle = CaptureOverlayStyle::Handle::topLeft;
};
