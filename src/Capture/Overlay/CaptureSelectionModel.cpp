#include "Capture/Overlay/CaptureSelectionModel.h"

#include "Capture/CaptureSelectionGeometry.h"

#include <algorithm>

using Handle = CaptureOverlayStyle::Handle;

CaptureSelectionModel::CaptureSelectionModel(double width, double height, CaptureSelectionRequest request)
    : m_request(std::move(request))
    , m_bounds(0, 0, width, height)
{
    if (m_request.availablePresets.contains(m_request.initialPreset))
        m_activePreset = m_request.initialPreset;
}

std::optional<double> CaptureSelectionModel::presetRatio() const
{
    return m_activePreset.impliedAspectRatio();
}

void CaptureSelectionModel::setSelection(std::optional<Rect> selection)
{
    const std::optional<Rect> old = m_selection;
    m_selection = std::move(selection);
    if (m_pointer)
        updateCursor(*m_pointer);
    if (onSelectionChanged)
        onSelectionChanged(old);
}

void CaptureSelectionModel::updateCursor(const Point& point)
{
    if (isOverToolbar && isOverToolbar(point)) {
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
        if (m_selection->contains(point)) {
            m_cursor = OverlayCursor::openHand;
            return;
        }
    }
    m_cursor = OverlayCursor::crosshair;
}

Rect CaptureSelectionModel::fixedSizeRect(const Point& centre) const
{
    const double w = std::min(std::max(double(m_activePreset.width()), 1.0), m_bounds.width());
    const double h = std::min(std::max(double(m_activePreset.height()), 1.0), m_bounds.height());
    const Rect centred(centre.x - w / 2, centre.y - h / 2, w, h);
    return CaptureSelectionGeometry::move(centred, 0, 0, m_bounds).integral();
}

void CaptureSelectionModel::press(const Point& point)
{
    m_pointer = point;
    if (isOverToolbar && isOverToolbar(point)) {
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
        if (m_selection->contains(point)) {
            m_interaction = InteractionKind::moving;
            m_initialSelection = *m_selection;
            m_origin = point;
            m_cursor = OverlayCursor::closedHand;
            return;
        }
    }
    if (m_activePreset.kind() == CapturePreset::Kind::fixedSize) {
        const Rect placed = fixedSizeRect(point);
        setSelection(placed);
        m_interaction = InteractionKind::moving;
        m_initialSelection = placed;
        m_origin = point;
        m_cursor = OverlayCursor::closedHand;
        return;
    }
    m_interaction = InteractionKind::creating;
    m_origin = point;
    setSelection(Rect(point.x, point.y, 0, 0));
}

Rect CaptureSelectionModel::creatingRect(const Point& point) const
{
    return CaptureSelectionGeometry::selectionRect(m_origin, point, m_bounds, presetRatio(),
                                                   m_request.minimumSelectionDimension)
        .integral();
}

Rect CaptureSelectionModel::fittedToRatio(const Rect& rect, double ratio, double minimum, const Rect& bounds)
{
    if (ratio <= 0)
        return CaptureSelectionGeometry::move(rect, 0, 0, bounds).integral();
    const Rect t = rect.standardized();
    double w = std::max(t.width(), minimum);
    double h = std::max(t.height(), minimum);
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
    const Rect centred(t.midX() - w / 2, t.midY() - h / 2, w, h);
    return CaptureSelectionGeometry::move(centred, 0, 0, bounds).integral();
}

Rect CaptureSelectionModel::resizedRect(const Point& p) const
{
    const Rect s = m_initialSelection.standardized();
    const Rect& b = m_bounds;
    const double m = m_request.minimumSelectionDimension;
    double minX = s.minX(), maxX = s.maxX(), minY = s.minY(), maxY = s.maxY();
    const auto leftEdge = [&] { minX = std::max(b.minX(), std::min(p.x, s.maxX() - m)); };
    const auto rightEdge = [&] { maxX = std::max(s.minX() + m, std::min(p.x, b.maxX())); };
    const auto topEdge = [&] { minY = std::max(b.minY(), std::min(p.y, s.maxY() - m)); };
    const auto bottomEdge = [&] { maxY = std::max(s.minY() + m, std::min(p.y, b.maxY())); };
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
    const Rect edges = Rect(minX, minY, maxX - minX, maxY - minY).integral();
    if (const std::optional<double> ratio = presetRatio())
        return fittedToRatio(edges, *ratio, m, b);
    return edges;
}

void CaptureSelectionModel::drag(const Point& point)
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
        const Rect& s = m_initialSelection;
        double x = s.minX() + point.x - m_origin.x;
        double y = s.minY() + point.y - m_origin.y;
        // The lower limit wins when the selection is wider or taller than the bounds.
        x = std::max(m_bounds.minX(), std::min(x, m_bounds.maxX() - s.width()));
        y = std::max(m_bounds.minY(), std::min(y, m_bounds.maxY() - s.height()));
        setSelection(Rect(x, y, s.width(), s.height()).integral());
        return;
    }
    case InteractionKind::resizing:
        setSelection(resizedRect(point));
        return;
    }
}

void CaptureSelectionModel::release(const Point& point)
{
    if (m_ignoring) {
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
            setSelection(m_selection->standardized().integral());
        break;
    case InteractionKind::creating: {
        const Rect created = creatingRect(point);
        const double minimum = m_request.minimumSelectionDimension;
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

void CaptureSelectionModel::move(const Point& point)
{
    m_pointer = point;
    updateCursor(point);
}

void CaptureSelectionModel::applyActivePresetToSelection()
{
    if (!m_selection || m_activePreset.kind() == CapturePreset::Kind::freeform)
        return;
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
    const qsizetype index = found < 0 ? 0 : found;
    m_activePreset = presets.at(forward ? (index + 1) % n : (index - 1 + n) % n);
    applyActivePresetToSelection();
    if (m_pointer)
        updateCursor(*m_pointer);
}

void CaptureSelectionModel::choosePreset(const QString& presetID)
{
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
    const Rect s = m_selection->standardized();
    const double w = std::min(m_bounds.width(), std::max(value, m_request.minimumSelectionDimension));
    double x = s.minX();
    if (x + w > m_bounds.maxX())
        x = m_bounds.maxX() - w;
    setSelection(Rect(x, s.minY(), w, s.height()).standardized().integral());
}

void CaptureSelectionModel::applyTypedHeight(double value)
{
    if (!m_selection)
        return;
    const Rect s = m_selection->standardized();
    const double h = std::min(m_bounds.height(), std::max(value, m_request.minimumSelectionDimension));
    // The bottom edge stays; the selection grows upwards, and down only as far as the top edge forces it.
    double y = s.maxY() - h;
    if (y < m_bounds.minY())
        y = m_bounds.minY();
    setSelection(Rect(s.minX(), y, s.width(), h).standardized().integral());
}

std::optional<std::pair<Rect, CaptureSelectionAction>>
CaptureSelectionModel::confirmation(std::optional<CaptureSelectionAction> action) const
{
    if (!m_selection)
        return std::nullopt;
    if (action)
        return std::pair(*m_selection, *action);
    if (const auto* button = std::get_if<CaptureSelectionActionStyle::Button>(&m_request.actionStyle))
        return std::pair(*m_selection, button->action);
    return std::pair(*m_selection, CaptureSelectionAction(CaptureSelectionAction::capture));
}

std::optional<Rect> CaptureSelectionModel::fixedSizePreview() const
{
    if (m_selection || !m_pointer || m_activePreset.kind() != CapturePreset::Kind::fixedSize)
        return std::nullopt;
    return fixedSizeRect(*m_pointer);
}

std::optional<Rect> CaptureSelectionModel::redrawRect(const std::optional<Rect>& old, const std::optional<Rect>& current)
{
    if (!old || !current)
        return std::nullopt;
    const double before = CaptureOverlayStyle::marksReach(*old);
    const double after = CaptureOverlayStyle::marksReach(*current);
    return old->standardized().insetBy(-before, -before).united(current->standardized().insetBy(-after, -after));
}

namespace {

// The band along each edge of `rect`, as far to either side of it as its marks reach.
void appendEdgeBands(const Rect& rect, std::vector<Rect>& areas)
{
    const double m = CaptureOverlayStyle::marksReach(rect);
    areas.emplace_back(rect.minX() - m, rect.minY() - m, rect.width() + 2 * m, 2 * m);
    areas.emplace_back(rect.minX() - m, rect.maxY() - m, rect.width() + 2 * m, 2 * m);
    areas.emplace_back(rect.minX() - m, rect.minY() - m, 2 * m, rect.height() + 2 * m);
    areas.emplace_back(rect.maxX() - m, rect.minY() - m, 2 * m, rect.height() + 2 * m);
}

// `rect` without `cut`: up to four pieces.
void appendDifference(const Rect& rect, const Rect& cut, std::vector<Rect>& areas)
{
    const Rect common = rect.intersection(cut);
    if (common.isNull() || common.isEmpty()) {
        areas.push_back(rect);
        return;
    }
    if (common.minX() > rect.minX())
        areas.emplace_back(rect.minX(), rect.minY(), common.minX() - rect.minX(), rect.height());
    if (rect.maxX() > common.maxX())
        areas.emplace_back(common.maxX(), rect.minY(), rect.maxX() - common.maxX(), rect.height());
    if (common.minY() > rect.minY())
        areas.emplace_back(common.minX(), rect.minY(), common.width(), common.minY() - rect.minY());
    if (rect.maxY() > common.maxY())
        areas.emplace_back(common.minX(), common.maxY(), common.width(), rect.maxY() - common.maxY());
}

}  // namespace

std::optional<std::vector<Rect>> CaptureSelectionModel::redrawAreas(const std::optional<Rect>& old,
                                                                   const std::optional<Rect>& current)
{
    if (!old || !current)
        return std::nullopt;
    const Rect before = old->standardized();
    const Rect after = current->standardized();
    std::vector<Rect> areas;
    appendEdgeBands(before, areas);
    appendEdgeBands(after, areas);
    appendDifference(before, after, areas);
    appendDifference(after, before, areas);
    return areas;
}
