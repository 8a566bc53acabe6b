/*
 * Turns presses, drags and releases into a selection rectangle, a cursor and, on confirmation, an
 * action. A press decides between creating, moving and resizing and records the starting rectangle
 * or point; each drag works from that record, and release settles the result and ends the
 * interaction. New selections pass through setSelection, which refreshes the cursor and then
 * informs the host. Presets and typed sizes change the selection by the same route. The static
 * redraw functions compare an old selection with a new one to find what has to be repainted.
 */
#include "Capture/Overlay/CaptureSelectionModel.h"

#include "Capture/CaptureSelectionGeometry.h"
#include "Utilities/RectRules.h"

#include <algorithm>

using Handle = CaptureOverlayStyle::Handle;

CaptureSelectionModel::CaptureSelectionModel(double width, double height, CaptureSelectionRequest request)
    : m_request(std::move(request))
    , m_bounds(0, 0, width, height)
{
    // An initial preset that is not among the available ones is ignored, and the active preset
    // keeps its default.
    if (m_request.availablePresets.contains(m_request.initialPreset))
        m_activePreset = m_request.initialPreset;
}

std::optional<double> CaptureSelectionModel::presetRatio() const
{
    return m_activePreset.impliedAspectRatio();
}

void CaptureSelectionModel::setSelection(std::optional<QRectF> selection)
{
    // The old value is kept for the host before it is overwritten. There is no test for equality,
    // so the host is also told when the same rectangle is set again.
    const std::optional<QRectF> old = m_selection;
    m_selection = std::move(selection);
    // Until a pointer position is known there is nothing to evaluate, and the cursor stays as it
    // is.
    if (m_pointer)
        updateCursor(*m_pointer);
    if (m_host)
        m_host->selectionChanged(old);
}

bool CaptureSelectionModel::isOverToolbar(const QPointF& point) const
{
    // Without a host no point counts as lying over the toolbar.
    return m_host && m_host->isOverToolbar(point);
}

void CaptureSelectionModel::updateCursor(const QPointF& point)
{
    // The order is toolbar, handles, inside, elsewhere. press tests in the same order, so the
    // cursor announces what a press would do.
    if (isOverToolbar(point)) {
        m_cursor = OverlayCursor::arrow;
        return;
    }
    if (m_selection) {
        if (const std::optional<Handle> handle = CaptureOverlayStyle::handle(point, *m_selection)) {
            switch (*handle) {
            case Handle::topLeft:
            case Handle::bottomRight:
                m_cursor = OverlayCursor::resizeNorthWestSouthEast;
                return;
            case Handle::topRight:
            case Handle::bottomLeft:
                m_cursor = OverlayCursor::resizeNorthEastSouthWest;
                return;
            case Handle::top:
            case Handle::bottom:
                m_cursor = OverlayCursor::resizeUpDown;
                return;
            case Handle::left:
            case Handle::right:
                m_cursor = OverlayCursor::resizeLeftRight;
                return;
            }
        }
        // Tested after the handles, because their areas reach into the selection and would
        // otherwise be hidden by it.
        if (containsHalfOpen(*m_selection, point)) {
            m_cursor = OverlayCursor::openHand;
            return;
        }
    }
    m_cursor = OverlayCursor::crosshair;
}

QRectF CaptureSelectionModel::fixedSizeRect(const QPointF& centre) const
{
    // Each side is limited on its own, so a preset too large for the view loses its proportions:
    // 1920 × 1080 in a view of 1440 × 900 becomes 1440 × 900.
    const double w = std::min(std::max(double(m_activePreset.width()), 1.0), m_bounds.width());
    const double h = std::min(std::max(double(m_activePreset.height()), 1.0), m_bounds.height());
    const QRectF centred(centre.x() - w / 2, centre.y() - h / 2, w, h);
    return outwardIntegral(CaptureSelectionGeometry::move(centred, 0, 0, m_bounds));
}

void CaptureSelectionModel::press(const QPointF& point)
{
    m_pointer = point;
    if (isOverToolbar(point)) {
        // Stays set until the release, so a press that began on the toolbar cannot change the
        // selection even when dragged off it.
        m_ignoring = true;
        return;
    }
    m_ignoring = false;
    if (m_selection) {
        if (const std::optional<Handle> handle = CaptureOverlayStyle::handle(point, *m_selection)) {
            m_interaction = InteractionKind::resizing;
            m_initialSelection = *m_selection;
            m_handle = *handle;
            updateCursor(point);
            return;
        }
        if (containsHalfOpen(*m_selection, point)) {
            m_interaction = InteractionKind::moving;
            m_initialSelection = *m_selection;
            m_origin = point;
            // Set directly, because updateCursor would give the open hand inside the selection.
            m_cursor = OverlayCursor::closedHand;
            return;
        }
    }
    // A press outside the selection places the fixed size around the pointer and goes straight on
    // as a move, so the same press can drag it into position.
    if (m_activePreset.kind() == CapturePreset::Kind::fixedSize) {
        const QRectF placed = fixedSizeRect(point);
        setSelection(placed);
        m_interaction = InteractionKind::moving;
        m_initialSelection = placed;
        m_origin = point;
        // Must come after setSelection, which evaluates the cursor again and would overwrite the
        // closed hand.
        m_cursor = OverlayCursor::closedHand;
        return;
    }
    m_interaction = InteractionKind::creating;
    m_origin = point;
    // Starts with an empty rectangle at the pressed point, which also replaces an earlier
    // selection. Release removes the new one if it ends up under the minimum size.
    setSelection(QRectF(point.x(), point.y(), 0, 0));
}

QRectF CaptureSelectionModel::creatingRect(const QPointF& point) const
{
    return outwardIntegral(CaptureSelectionGeometry::selectionRect(m_origin, point, m_bounds, presetRatio(),
                                                                   m_request.minimumSelectionDimension));
}

QRectF CaptureSelectionModel::fittedToRatio(const QRectF& rect, double ratio, double minimum, const QRectF& bounds)
{
    // A ratio of zero or less cannot be divided by, so the size is left as it is.
    if (ratio <= 0)
        return outwardIntegral(CaptureSelectionGeometry::move(rect, 0, 0, bounds));
    const QRectF t = rect.normalized();
    double w = std::max(t.width(), minimum);
    double h = std::max(t.height(), minimum);
    // The side that is too short grows. With ratio 1.5, 300 × 100 becomes 300 × 200. In bounds of
    // 400 × 150 the height is then cut to 150 and the width follows to 225. The bounds thus take
    // precedence over the minimum.
    if (w / h > ratio)
        h = w / ratio;
    else
        w = ratio * h;
    if (w > bounds.width()) {
        w = bounds.width();
        h = w / ratio;
    }
    if (h > bounds.height()) {
        h = bounds.height();
        w = ratio * h;
    }
    w = std::min(std::max(w, 1.0), bounds.width());
    h = std::min(std::max(h, 1.0), bounds.height());
    // Keeps the old centre, so both sides may shift. The final rounding to whole points can leave
    // the ratio slightly off.
    const QRectF centred(t.center().x() - w / 2, t.center().y() - h / 2, w, h);
    return outwardIntegral(CaptureSelectionGeometry::move(centred, 0, 0, bounds));
}

QRectF CaptureSelectionModel::resizedRect(const QPointF& p) const
{
    const QRectF s = m_initialSelection.normalized();
    const QRectF& b = m_bounds;
    const double m = m_request.minimumSelectionDimension;
    double minX = s.left(), maxX = s.right(), minY = s.top(), maxY = s.bottom();
    // An edge stops at the minimum distance from the opposite one and does not flip over. For a
    // selection from 100 to 300 with a minimum of 20, a pointer at 290 puts the left edge at 280.
    // The left and top edges apply the bounds last, the right and bottom edges the minimum.
    const auto leftEdge = [&] { minX = std::max(b.left(), std::min(p.x(), s.right() - m)); };
    const auto rightEdge = [&] { maxX = std::max(s.left() + m, std::min(p.x(), b.right())); };
    const auto topEdge = [&] { minY = std::max(b.top(), std::min(p.y(), s.bottom() - m)); };
    const auto bottomEdge = [&] { maxY = std::max(s.top() + m, std::min(p.y(), b.bottom())); };
    switch (m_handle) {
    case Handle::topLeft: leftEdge(); topEdge(); break;
    case Handle::top: topEdge(); break;
    case Handle::topRight: rightEdge(); topEdge(); break;
    case Handle::right: rightEdge(); break;
    case Handle::bottomRight: rightEdge(); bottomEdge(); break;
    case Handle::bottom: bottomEdge(); break;
    case Handle::bottomLeft: leftEdge(); bottomEdge(); break;
    case Handle::left: leftEdge(); break;
    }
    const QRectF edges = outwardIntegral(QRectF(minX, minY, maxX - minX, maxY - minY));
    // The ratio is fitted around the centre of the dragged rectangle, so the side opposite the
    // handle can move as well.
    if (const std::optional<double> ratio = presetRatio())
        return fittedToRatio(edges, *ratio, m, b);
    return edges;
}

void CaptureSelectionModel::drag(const QPointF& point)
{
    if (m_ignoring)
        return;
    m_pointer = point;
    switch (m_interaction) {
    case InteractionKind::none:
        return;
    case InteractionKind::creating:
        setSelection(creatingRect(point));
        return;
    case InteractionKind::moving: {
        const QRectF& s = m_initialSelection;
        // Adds the whole distance since the press to the starting position, so rounding does not
        // build up from one drag to the next. A left side at 50, pressed at 60 and dragged to 75,
        // goes to 65.
        double x = s.left() + point.x() - m_origin.x();
        double y = s.top() + point.y() - m_origin.y();
        // The lower limit wins when the selection is wider or taller than the bounds.
        x = std::max(m_bounds.left(), std::min(x, m_bounds.right() - s.width()));
        y = std::max(m_bounds.top(), std::min(y, m_bounds.bottom() - s.height()));
        setSelection(outwardIntegral(QRectF(x, y, s.width(), s.height())));
        return;
    }
    case InteractionKind::resizing:
        setSelection(resizedRect(point));
        return;
    }
}

void CaptureSelectionModel::release(const QPointF& point)
{
    if (m_ignoring) {
        // Ends the ignored press without touching the selection or the remembered pointer; the
        // cursor is still evaluated at the release point.
        m_ignoring = false;
        updateCursor(point);
        return;
    }
    m_pointer = point;
    switch (m_interaction) {
    case InteractionKind::none:
        break;
    case InteractionKind::moving:
    case InteractionKind::resizing:
        if (m_selection)
            setSelection(outwardIntegral(m_selection->normalized()));
        break;
    case InteractionKind::creating: {
        // Computed from the release point, so the result does not depend on a last drag event
        // having arrived there.
        const QRectF created = creatingRect(point);
        const double minimum = m_request.minimumSelectionDimension;
        // One side below the minimum is enough to drop the selection, which is how a plain click
        // or a thin stroke leaves none behind.
        if (created.width() < minimum || created.height() < minimum)
            setSelection(std::nullopt);
        else
            setSelection(created);
        break;
    }
    }
    m_interaction = InteractionKind::none;
    updateCursor(point);
}

void CaptureSelectionModel::move(const QPointF& point)
{
    // Remembers the position for later cursor updates and for fixedSizePreview. The selection
    // stays as it is and the host is not told.
    m_pointer = point;
    updateCursor(point);
}

void CaptureSelectionModel::applyActivePresetToSelection()
{
    if (!m_selection || m_activePreset.kind() == CapturePreset::Kind::freeform)
        return;
    // The ratio is asked for first, so a preset that implies one does not reach the fixed-size
    // branch below. That branch keeps the selection's centre and replaces its size.
    if (const std::optional<double> ratio = presetRatio()) {
        setSelection(fittedToRatio(*m_selection, *ratio, m_request.minimumSelectionDimension, m_bounds));
        return;
    }
    if (m_activePreset.kind() == CapturePreset::Kind::fixedSize)
        setSelection(fixedSizeRect(m_selection->center()));
}

void CaptureSelectionModel::cyclePreset(bool forward)
{
    const QList<CapturePreset>& presets = m_request.availablePresets;
    if (!m_request.presetsEnabled || presets.isEmpty())
        return;
    const qsizetype n = presets.size();
    const qsizetype found = presets.indexOf(m_activePreset);
    // An active preset missing from the list counts as the first, so going forward leads to the
    // second.
    const qsizetype index = found < 0 ? 0 : found;
    // Adding n keeps the index from turning negative: with four presets, going back from 0 gives
    // (0 - 1 + 4) % 4 = 3.
    m_activePreset = presets.at(forward ? (index + 1) % n : (index - 1 + n) % n);
    applyActivePresetToSelection();
    // Needed here as well, because applyActivePresetToSelection can return without reaching
    // setSelection.
    if (m_pointer)
        updateCursor(*m_pointer);
}

void CaptureSelectionModel::choosePreset(const QString& presetID)
{
    // An identifier that matches no available preset changes nothing.
    for (const CapturePreset& preset : m_request.availablePresets) {
        if (preset.id() == presetID) {
            m_activePreset = preset;
            applyActivePresetToSelection();
            return;
        }
    }
}

void CaptureSelectionModel::applyTypedWidth(double value)
{
    if (!m_selection)
        return;
    const QRectF s = m_selection->normalized();
    // The minimum is applied before the bounds, so the result never exceeds the view. The active
    // preset's ratio is not applied to a typed size.
    const double w = std::min(m_bounds.width(), std::max(value, m_request.minimumSelectionDimension));
    double x = s.left();
    // The left edge stays unless the right one would leave the view: in a view 1000 wide, a
    // selection at 900 typed to 200 moves to 800.
    if (x + w > m_bounds.right())
        x = m_bounds.right() - w;
    setSelection(outwardIntegral(QRectF(x, s.top(), w, s.height()).normalized()));
}

void CaptureSelectionModel::applyTypedHeight(double value)
{
    if (!m_selection)
        return;
    const QRectF s = m_selection->normalized();
    const double h = std::min(m_bounds.height(), std::max(value, m_request.minimumSelectionDimension));
    // The top edge stays, as the left one does for a typed width: the bottom edge moves, and the top only as far
    // as the screen's bottom forces it.
    double y = s.top();
    if (y + h > m_bounds.bottom())
        y = m_bounds.bottom() - h;
    setSelection(outwardIntegral(QRectF(s.left(), y, s.width(), h).normalized()));
}

std::optional<std::pair<QRectF, CaptureSelectionAction>>
CaptureSelectionModel::confirmation(std::optional<CaptureSelectionAction> action) const
{
    // Nothing can be confirmed without a selection. Otherwise an action passed in comes first,
    // then the one of a button style, and plain capture last.
    if (!m_selection)
        return std::nullopt;
    if (action)
        return std::pair(*m_selection, *action);
    if (const auto* button = std::get_if<CaptureSelectionActionStyle::Button>(&m_request.actionStyle))
        return std::pair(*m_selection, button->action);
    return std::pair(*m_selection, CaptureSelectionAction(CaptureSelectionAction::capture));
}

std::optional<QRectF> CaptureSelectionModel::fixedSizePreview() const
{
    if (m_selection || !m_pointer || m_activePreset.kind() != CapturePreset::Kind::fixedSize)
        return std::nullopt;
    // Uses the same calculation as press, so the preview shows where a press at this point would
    // place the selection.
    return fixedSizeRect(*m_pointer);
}

std::optional<QRectF> CaptureSelectionModel::redrawRect(const std::optional<QRectF>& old, const std::optional<QRectF>& current)
{
    // Returns nothing when the selection has just appeared or gone, since there are then no two
    // rectangles to join.
    if (!old || !current)
        return std::nullopt;
    const double before = CaptureOverlayStyle::marksReach(*old);
    const double after = CaptureOverlayStyle::marksReach(*current);
    // The negative insets enlarge each rectangle by the reach of its own marks: 300 × 200 grows to
    // 332 × 232.
    return unitedExtents(insetOrNull(*old, -before, -before), insetOrNull(*current, -after, -after));
}

namespace {

// The band along each edge of `rect`, as far to either side of it as its marks reach.
void appendEdgeBands(const QRectF& rect, std::vector<QRectF>& areas)
{
    const double m = CaptureOverlayStyle::marksReach(rect);
    // Each band is centred on its edge and runs past both ends, which covers the corner marks. For
    // 300 × 200 the reach is 16 and the top band measures 332 × 32.
    areas.emplace_back(rect.left() - m, rect.top() - m, rect.width() + 2 * m, 2 * m);
    areas.emplace_back(rect.left() - m, rect.bottom() - m, rect.width() + 2 * m, 2 * m);
    areas.emplace_back(rect.left() - m, rect.top() - m, 2 * m, rect.height() + 2 * m);
    areas.emplace_back(rect.right() - m, rect.top() - m, 2 * m, rect.height() + 2 * m);
}

// `rect` without `cut`: up to four pieces.
void appendDifference(const QRectF& rect, const QRectF& cut, std::vector<QRectF>& areas)
{
    const QRectF common = rect.intersected(cut);
    if (common.isNull() || common.isEmpty()) {
        areas.push_back(rect);
        return;
    }
    // The left and right pieces take the full height, the upper and lower ones just the common
    // width, so no two overlap. For a square from 0 to 100 and a cut from 30 to 100 both ways, the
    // pieces are 30 × 100 at the left and 70 × 30 above.
    if (common.left() > rect.left())
        areas.emplace_back(rect.left(), rect.top(), common.left() - rect.left(), rect.height());
    if (rect.right() > common.right())
        areas.emplace_back(common.right(), rect.top(), rect.right() - common.right(), rect.height());
    if (common.top() > rect.top())
        areas.emplace_back(common.left(), rect.top(), common.width(), common.top() - rect.top());
    if (rect.bottom() > common.bottom())
        areas.emplace_back(common.left(), common.bottom(), common.width(), rect.bottom() - common.bottom());
}

}  // namespace

std::optional<std::vector<QRectF>> CaptureSelectionModel::redrawAreas(const std::optional<QRectF>& old,
                                                                   const std::optional<QRectF>& current)
{
    if (!old || !current)
        return std::nullopt;
    const QRectF before = old->normalized();
    const QRectF after = current->normalized();
    std::vector<QRectF> areas;
    appendEdgeBands(before, areas);
    appendEdgeBands(after, areas);
    // Both directions are needed: what the selection left has to be dimmed again, and what it
    // gained has to be cleared. The part common to both keeps its look apart from the edge bands,
    // so it is left out.
    appendDifference(before, after, areas);
    appendDifference(after, before, areas);
    return areas;
}
