/*
 * Feeds pointer and key input to the selection model and paints from the model's state. A press,
 * drag or release goes through viewPoint() to the model, which reports a changed selection back
 * through the CaptureSelectionHost interface; selectionChanged() then updates the toolbar,
 * requests the repaint and sets the cursor. A preset change by key or menu does its own refresh
 * over the whole widget. The toolbar, Return and the end of a drag all accept through
 * confirmSelection().
 */
#include "UI/Overlay/CaptureSelectionView.h"

#include "Capture/Overlay/CaptureOverlayStyle.h"
#include "UI/Overlay/CaptureSelectionToolbarController.h"
#include "UI/Overlay/OverlayGlassPanel.h"
#include "UI/Overlay/OverlayHintBadge.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include <utility>

namespace {

// The switch has no default, so a compiler can warn about an enumerator left out; a value outside
// the enumeration falls through to the crosshair, which is also the cursor the view starts with.
Qt::CursorShape cursorShape(OverlayCursor cursor)
{
    switch (cursor) {
    case OverlayCursor::arrow: return Qt::ArrowCursor;
    case OverlayCursor::crosshair: return Qt::CrossCursor;
    case OverlayCursor::openHand: return Qt::OpenHandCursor;
    case OverlayCursor::closedHand: return Qt::ClosedHandCursor;
    case OverlayCursor::resizeNorthWestSouthEast: return Qt::SizeFDiagCursor;
    case OverlayCursor::resizeNorthEastSouthWest: return Qt::SizeBDiagCursor;
    case OverlayCursor::resizeUpDown: return Qt::SizeVerCursor;
    case OverlayCursor::resizeLeftRight: return Qt::SizeHorCursor;
    }
    return Qt::CrossCursor;
}

}  // namespace

CaptureSelectionView::CaptureSelectionView(QSize size, CaptureSelectionRequest request, QImage backdrop,
                                           double pixelsPerPoint, Options options, QWidget* parent)
    : QWidget(parent)
    , m_model(size.width(), size.height(), std::move(request))
    , m_backdrop(std::move(backdrop))
    , m_pixelsPerPoint(pixelsPerPoint > 1 ? pixelsPerPoint : 1)
    , m_options(options)
{
    resize(size);
    // With an image or the dark fill, paintEvent() covers the exposed area itself, so Qt need not
    // erase it first. A see-through view has to keep its alpha and does its own clearing.
    if (!seesThrough())
        setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends moves only while a button is held, and the hover cursor would not
    // follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);

    // Read back from the model, since `request` has been moved from. get_if gives null for the
    // other action styles, so the microphone starts on only for a recording request that enables
    // it.
    const auto* recording = std::get_if<CaptureSelectionActionStyle::Recording>(&m_model.request().actionStyle);
    m_toolbar = new CaptureSelectionToolbarController(m_model.request(), recording && recording->defaultMicrophoneEnabled, this);
    connect(m_toolbar, &CaptureSelectionToolbarController::confirmRequested, this, &CaptureSelectionView::confirmSelection);
    connect(m_toolbar, &CaptureSelectionToolbarController::cancelRequested, this, &CaptureSelectionView::cancelled);
    // A typed size changes an existing selection only. Focus returns to the view first, so that
    // Return and R reach keyPressEvent() again instead of the size field.
    connect(m_toolbar, &CaptureSelectionToolbarController::widthEdited, this, [this](double value) {
        if (m_model.selection()) {
            setFocus();
            m_model.applyTypedWidth(value);
        }
    });
    connect(m_toolbar, &CaptureSelectionToolbarController::heightEdited, this, [this](double value) {
        if (m_model.selection()) {
            setFocus();
            m_model.applyTypedHeight(value);
        }
    });
    m_toolbar->install(this);
    // The badge names the preset actually in force, which is free form when the request's preset is not offered.
    m_toolbar->updatePresetBadge(m_model.activePreset());
    if (!m_options.showsToolbar)
        m_toolbar->presetBadge()->hide();

    // Set only now because selectionChanged() uses m_toolbar, which must exist and be installed
    // before the model can call back.
    m_model.setHost(this);
    relayoutChrome();
}

CaptureSelectionView::~CaptureSelectionView()
{
    // The model is a member and outlives this body, so it is detached before the view it would
    // call is taken apart.
    m_model.setHost(nullptr);
}

void CaptureSelectionView::relayoutChrome()
{
    // Without the toolbar an existing selection is passed as none, so the layout places no control
    // strip.
    m_toolbar->layoutChrome(m_model.bounds(), m_options.showsToolbar ? m_model.selection() : std::nullopt);
}

void CaptureSelectionView::resizeEvent(QResizeEvent*)
{
    relayoutChrome();
}

QPointF CaptureSelectionView::viewPoint(const QPointF& widgetPosition) const
{
    return {widgetPosition.x(), widgetPosition.y()};
}

void CaptureSelectionView::repaintWidget(const QRegion& region)
{
    // Recorded as well as passed to Qt, which merges pending updates; takeRequestedRepaints()
    // hands out the sum and starts again from an empty region.
    m_requestedRepaints += region;
    update(region);
}

QRegion CaptureSelectionView::takeRequestedRepaints()
{
    return std::exchange(m_requestedRepaints, QRegion());
}

bool CaptureSelectionView::isOverToolbar(const QPointF& point) const
{
    return m_options.showsToolbar && m_toolbar->hitTestFloatingToolbar(point);
}

void CaptureSelectionView::selectionChanged(const std::optional<QRectF>& old)
{
    const std::optional<QRectF>& current = m_model.selection();
    if (m_options.showsToolbar) {
        m_toolbar->updateVisibility(current.has_value());
        m_toolbar->updateMetrics(current);
    } else {
        m_toolbar->helperBadge()->setVisible(!current);
    }
    // The model names the areas that differ between the two selections; no list means that
    // everything is repainted. toAlignedRect() rounds outwards so that partly covered pixels are
    // included: an area at (10.4, 20.6) of 5 by 5 becomes (10, 20) of 6 by 6.
    if (const std::optional<std::vector<QRectF>> dirty = CaptureSelectionModel::redrawAreas(old, current)) {
        QRegion region;
        for (const QRectF& area : *dirty)
            region += area.toAlignedRect();
        repaintWidget(region.intersected(rect()));
    } else {
        repaintWidget(rect());
    }
    relayoutChrome();
    applyCursor();
}

void CaptureSelectionView::applyCursor()
{
    const Qt::CursorShape shape = cursorShape(m_model.cursor());
    if (cursor().shape() != shape)
        setCursor(shape);
}

void CaptureSelectionView::confirmSelection(std::optional<CaptureSelectionAction> action)
{
    // No action stands for the request's own start button. The model resolves it to the rectangle
    // and action to report, or returns nothing, and then the key or click has no effect.
    const auto confirmation = m_model.confirmation(action);
    if (!confirmation)
        return;
    emit confirmed(confirmation->first, m_toolbar->microphoneEnabled(), confirmation->second);
}

void CaptureSelectionView::mousePressEvent(QMouseEvent* event)
{
    // The monitor the user works on takes the keyboard, so Return and R act on its selection.
    if (!hasFocus()) {
        window()->activateWindow();
        setFocus(Qt::MouseFocusReason);
    }
    if (event->button() == Qt::RightButton) {
        // With presets off there is no menu to offer, so a right click cancels like Escape.
        if (!m_model.request().presetsEnabled) {
            emit cancelled();
        } else {
            showPresetMenu(event->globalPosition().toPoint());
        }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Kept for mouseReleaseEvent(), which tells a drag from a click by the distance between press
    // and release.
    m_pressPosition = event->position();
    m_model.press(viewPoint(event->position()));
    applyCursor();
}

void CaptureSelectionView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = viewPoint(event->position());
    if (event->buttons() & Qt::LeftButton) {
        m_model.drag(point);
    } else {
        // With no button held this is hovering. A fixed-size preset shows a preview while nothing
        // is selected, and a moved preview has an old and a new place to redraw, hence the whole
        // widget.
        m_model.move(point);
        if (!m_model.selection() && m_model.activePreset().kind() == CapturePreset::Kind::fixedSize)
            repaintWidget(rect());
    }
    applyCursor();
}

void CaptureSelectionView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_model.release(viewPoint(event->position()));
    applyCursor();
    // Only a drag takes the area; a click alone selects nothing.
    const bool dragged = (event->position() - m_pressPosition).manhattanLength() >= 2;
    // The distance is horizontal plus vertical, from press to release: (1, 1) gives 2 and counts
    // as a drag, (1, 0) gives 1 and is a click. A drag that ends where it began is a click too.
    // The model has handled the release by now, so the final selection is confirmed.
    if (m_options.confirmsOnRelease && dragged && m_model.selection())
        confirmSelection(std::nullopt);
}

void CaptureSelectionView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        emit cancelled();
        return;
    case Qt::Key_R:
        // R passes true and Shift+R false, which reverses the direction. The full repaint is
        // needed because a fixed-size preview may appear, change or vanish. With presets off, R
        // goes on to QWidget like any unhandled key.
        if (m_model.request().presetsEnabled) {
            m_model.cyclePreset(!(event->modifiers() & Qt::ShiftModifier));
            m_toolbar->updatePresetBadge(m_model.activePreset());
            repaintWidget(rect());
            relayoutChrome();
            applyCursor();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        confirmSelection(std::nullopt);
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void CaptureSelectionView::showPresetMenu(const QPoint& position)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("presetMenu"));
    // The group makes the entries exclusive and belongs to the menu, so both go when this function
    // returns. An active preset that is not among the offered ones leaves every entry unchecked.
    auto* group = new QActionGroup(&menu);
    for (const CapturePreset& preset : m_model.request().availablePresets) {
        QAction* action = menu.addAction(preset.displayName());
        action->setCheckable(true);
        action->setChecked(preset == m_model.activePreset());
        action->setData(preset.id());
        group->addAction(action);
    }
    // Runs a nested event loop until the menu closes; null means it was dismissed, and the preset
    // stays as it was.
    QAction* chosen = menu.exec(position);
    if (!chosen || chosen->data().typeId() != QMetaType::QString)
        return;
    m_model.choosePreset(chosen->data().toString());
    m_toolbar->updatePresetBadge(m_model.activePreset());
    repaintWidget(rect());
    relayoutChrome();
}

void CaptureSelectionView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    if (!m_backdrop.isNull()) {
        // Widget points become image pixels: at 2 pixels per point, an exposed (10, 20) of 100 by
        // 50 reads (20, 40) of 200 by 100.
        const QRectF source(exposed.x() * m_pixelsPerPoint, exposed.y() * m_pixelsPerPoint,
                            exposed.width() * m_pixelsPerPoint, exposed.height() * m_pixelsPerPoint);
        painter.drawImage(QRectF(exposed), m_backdrop, source);
    } else if (seesThrough()) {
        // Whatever was painted here before goes: the dimming below is all the window shows over the screen.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Source mode replaces the pixels; blended in the usual mode, a transparent fill would
        // change nothing and the dimming would build up with each repaint.
        painter.fillRect(exposed, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        painter.fillRect(exposed, QColor(40, 40, 40));
    }
    if (const std::optional<QRectF>& selection = m_model.selection()) {
        CaptureOverlayStyle::drawMask(painter, m_model.bounds(), *selection);
        CaptureOverlayStyle::drawCornerHandles(painter, *selection);
        CaptureOverlayStyle::drawEdgeHandles(painter, *selection);
    } else {
        // Nothing is selected, so the whole exposed area is dimmed, and the fixed-size preview, if
        // there is one, goes on top.
        painter.fillRect(exposed, CaptureOverlayStyle::outerMaskColor());
        if (const std::optional<QRectF> preview = m_model.fixedSizePreview()) {
            CaptureOverlayStyle::drawCornerHandles(painter, *preview);
            CaptureOverlayStyle::drawSelectionBadge(painter, *preview, height());
        }
    }
    if (!m_painted) {
        // Set before the signal, so it is emitted once in the view's life, from inside the paint
        // event.
        m_painted = true;
        emit firstFramePainted();
    }
}
