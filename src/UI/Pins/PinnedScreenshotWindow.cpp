/*
 * Runs one floating picture window. Construction builds the button strip, places the window and
 * only then switches move reports on. A left press records the pointer, the geometry and the edges
 * under it; later mouse moves shift or resize the window from that recorded start, and the release
 * clears the state. m_dragEdges also steers other handlers: while it is set, painting uses the
 * quick scale and moveEvent stays silent, so a resize ends in a single report.
 */
#include "UI/Pins/PinnedScreenshotWindow.h"


#include "History/PinPlacement.h"
#include "UI/FloatingWindowOutline.h"
#include "UI/History/HistorySymbols.h"
#include "UI/OverlayScreens.h"
#include "Utilities/L10n.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QWindow>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kEdgeGrip = 8;
constexpr double kCornerRadius = 10;

// Centres the initial size in the visible frame, or in noScreenFrame when no screen is under the
// pointer. A 400x300 window in a 1920x1080 frame at the origin lands at (760, 390).
QRectF defaultFrame(const Screens& screens, const QImage& image)
{
    const std::optional<Screen> screen = OverlayScreens::underPointer(screens);
    const QRectF visible = screen ? screen->visibleFrame : PinPlacement::noScreenFrame;
    const QSizeF size = PinPlacement::initialWindowSize(QSizeF(image.width(), image.height()), visible.size());
    return {visible.center().x() - size.width() / 2, visible.center().y() - size.height() / 2, size.width(), size.height()};
}

}  // namespace

PinnedScreenshotWindow::PinnedScreenshotWindow(const Screens& screens, WindowPlacement placement, const QString& id,
                                               const QImage& image, const std::optional<QRectF>& initialFrame)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_screens(screens)
    , m_placement(placement)
    , m_pinID(id)
    , m_image(image)
    , m_minimumContentSize(PinPlacement::minimumContentSize(QSizeF(image.width(), image.height())))
{
    setObjectName(QStringLiteral("pinnedScreenshotWindow"));
    setAttribute(Qt::WA_Hover);
    // A pin is seldom the active window, and Qt shows tooltips only in active windows otherwise.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // Without tracking, move events come only while a button is held, and the resize cursors near
    // the edges would never appear.
    setMouseTracking(true);
    m_hoverGroup = new QWidget(this);
    m_hoverGroup->setObjectName(QStringLiteral("pinHoverGroup"));
    m_hoverGroup->setAttribute(Qt::WA_StyledBackground);
    m_hoverGroup->setStyleSheet(QStringLiteral(
        "#pinHoverGroup { background: rgba(30, 30, 32, 215); border-radius: 16px; }"
        "QToolButton { border: none; border-radius: 8px; background: transparent; }"
        "QToolButton:hover { background: rgba(255, 255, 255, 46); }"));
    auto* row = new QHBoxLayout(m_hoverGroup);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(4);
    addButton(QStringLiteral("doc.on.doc"), QT_TRANSLATE_NOOP("L10n", "Copy"));
    addButton(QStringLiteral("square.and.arrow.down"), QT_TRANSLATE_NOOP("L10n", "Save"));
    addButton(QStringLiteral("xmark"), QT_TRANSLATE_NOOP("L10n", "Close"));
    // Copy and Save only emit signals, so the work is left to whoever connects; Close goes through
    // QWidget::close and so reaches closeEvent.
    connect(button(QStringLiteral("doc.on.doc")), &QToolButton::clicked, this, &PinnedScreenshotWindow::copyRequested);
    connect(button(QStringLiteral("square.and.arrow.down")), &QToolButton::clicked, this,
            &PinnedScreenshotWindow::saveRequested);
    connect(button(QStringLiteral("xmark")), &QToolButton::clicked, this, &QWidget::close);
    // The strip needs its final size before it is first positioned, because resizeEvent aligns it
    // by its width: three 28-pixel buttons, two gaps of 4 and margins of 8 make 108.
    m_hoverGroup->adjustSize();
    m_hoverGroup->hide();
    // m_reportMoves is still false, so this first placement emits no frameChanged.
    m_placement.placeFloating(this, initialFrame.value_or(defaultFrame(screens, image)).normalized().toRect());
    new FloatingWindowOutline(this);
    m_reportMoves = true;
}

PinnedScreenshotWindow::~PinnedScreenshotWindow() = default;

// The symbol name serves as object name, icon name and the key that button() looks up, so it must
// be unique within the strip. The caller only marks the help text for translation; it is
// translated here.
QToolButton* PinnedScreenshotWindow::addButton(const QString& symbolName, const char* help)
{
    auto* button = new QToolButton(m_hoverGroup);
    button->setObjectName(symbolName);
    button->setIcon(HistorySymbols::icon(symbolName, QColor(245, 245, 247)));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(28, 28);
    button->setToolTip(L10n::translated(QString::fromLatin1(help)));
    button->setFocusPolicy(Qt::NoFocus);
    m_hoverGroup->layout()->addWidget(button);
    m_buttons.append({symbolName, button});
    return button;
}

// Returns null for a symbol that addButton was never given.
QToolButton* PinnedScreenshotWindow::button(const QString& symbolName) const
{
    for (const auto& [name, button] : m_buttons) {
        if (name == symbolName)
            return button;
    }
    return nullptr;
}

bool PinnedScreenshotWindow::isHoverGroupShown() const
{
    return m_hoverGroup->isVisible();
}

QRectF PinnedScreenshotWindow::frame() const
{
    return QRectF(QRectF(geometry()));
}

void PinnedScreenshotWindow::setFrame(const QRectF& frame)
{
    m_placement.placeFloating(this, frame.normalized().toRect());
    update();
}

quint32 PinnedScreenshotWindow::displayID() const
{
    return OverlayScreens::displayIDOf(m_screens, this);
}

void PinnedScreenshotWindow::reportFrame()
{
    emit frameChanged(m_pinID, frame(), displayID());
}

// Cuts the window itself to the rounded shape, so the corners neither show nor take clicks. The
// mask depends on the size and is rebuilt on each resize.
void PinnedScreenshotWindow::applyMask()
{
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}

void PinnedScreenshotWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(rect(), QColor(0, 0, 0, 26));
    // The scaled copy is kept between paints and reused while its size equals the window's.
    if (m_scaled.size() != size() && !m_image.isNull()) {
        const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
        // A fast scale while the user drags an edge, a smooth one otherwise.
        m_scaled = m_image.scaled(fitted, Qt::IgnoreAspectRatio,
                                  m_dragEdges ? Qt::FastTransformation : Qt::SmoothTransformation);
    }
    // Centres what the fit leaves over: a 1600x900 image in an 800x500 window scales to 800x450
    // and starts at y = 25.
    painter.drawImage(QPointF((width() - m_scaled.width()) / 2.0, (height() - m_scaled.height()) / 2.0), m_scaled);
    QPen outline(QColor(255, 255, 255, 31));
    outline.setWidthF(1);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the one-pixel pen on the outermost pixels instead of letting
    // half of it fall outside.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
}

void PinnedScreenshotWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_hoverGroup->move(width() - m_hoverGroup->width() - 10, 10);
    applyMask();
}

void PinnedScreenshotWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // A position the server reports before the window is on screen comes while the window manager takes it on,
    // and can be the corner of a frame not yet in place (WindowPositionSync puts Qt right once it shows).
    const bool onScreen = windowHandle() && windowHandle()->isExposed();
    // Pulling the left or top edge moves the window too; those moves are skipped here because
    // mouseReleaseEvent reports the final frame.
    if (m_reportMoves && isVisible() && !m_dragEdges && (onScreen || !event->spontaneous()))
        reportFrame();
}

void PinnedScreenshotWindow::closeEvent(QCloseEvent* event)
{
    // The flag is set only when the signal is really sent, so a repeated close event reports
    // nothing more, while a close without listeners does not use up the report.
    if (isSignalConnected(QMetaMethod::fromSignal(&PinnedScreenshotWindow::closed)) && !m_closeReported) {
        m_closeReported = true;
        emit closed(this, m_pinID, displayID(), frame());
    }
    event->accept();
}

void PinnedScreenshotWindow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hoverGroup->show();
    m_hoverGroup->raise();
}

void PinnedScreenshotWindow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hoverGroup->hide();
}

// Combines one horizontal and one vertical flag, so a corner yields two: in a 200-pixel-wide
// window x 0 to 7 is left and 192 to 199 is right, and (3, 3) gives left | top = 5.
int PinnedScreenshotWindow::edgesAt(const QPoint& position) const
{
    int edges = none;
    if (position.x() < kEdgeGrip)
        edges |= left;
    else if (position.x() >= width() - kEdgeGrip)
        edges |= right;
    if (position.y() < kEdgeGrip)
        edges |= top;
    else if (position.y() >= height() - kEdgeGrip)
        edges |= bottom;
    return edges;
}

void PinnedScreenshotWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Global coordinates, since positions relative to the window would shift as the window itself
    // moves.
    m_pressGlobal = event->globalPosition().toPoint();
    m_pressGeometry = geometry();
    m_dragEdges = edgesAt(event->position().toPoint());
    // Once a system move has started, m_moving is dropped so that mouseMoveEvent does not move the
    // pin as well; if it cannot start, the manual drag stays in force.
    m_moving = m_dragEdges == none;
    // Where the compositor places windows, it moves the pin as well, following the pointer itself.
    if (m_moving && m_placement.compositorPlacesWindows() && windowHandle() && windowHandle()->startSystemMove())
        m_moving = false;
}

void PinnedScreenshotWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        // Also shows the buttons when the pointer is inside but no enter event brought them up.
        if (!m_hoverGroup->isVisible() && rect().contains(event->position().toPoint())) {
            m_hoverGroup->show();
            m_hoverGroup->raise();
        }
        const int edges = edgesAt(event->position().toPoint());
        const bool horizontal = edges & (left | right);
        const bool vertical = edges & (top | bottom);
        if (horizontal && vertical)
            setCursor((edges == (left | top) || edges == (right | bottom)) ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
        else if (horizontal)
            setCursor(Qt::SizeHorCursor);
        else if (vertical)
            setCursor(Qt::SizeVerCursor);
        else
            unsetCursor();
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    if (m_moving)
        move(m_pressGeometry.topLeft() + (global - m_pressGlobal));
    else if (m_dragEdges)
        resizeFromEdges(global);
}

// Computes the new frame from the geometry at the press, not the current one, so rounding does not
// add up over a drag. With a 2:1 image and a 400x200 start, pulling the right edge by 60 gives
// 460x230.
void PinnedScreenshotWindow::resizeFromEdges(const QPoint& globalPosition)
{
    const QPoint delta = globalPosition - m_pressGlobal;
    double width = m_pressGeometry.width();
    double height = m_pressGeometry.height();
    if (m_dragEdges & right)
        width += delta.x();
    if (m_dragEdges & left)
        width -= delta.x();
    if (m_dragEdges & bottom)
        height += delta.y();
    if (m_dragEdges & top)
        height -= delta.y();
    // The image's proportions: the axis the user pulled decides, a corner follows the larger change.
    const double aspect = double(std::max(1, m_image.width())) / double(std::max(1, m_image.height()));
    // The height change is multiplied by the aspect to compare it in units of width. From 400x200
    // at 2:1, a corner pulled by (30, 20) compares 30 with 40, so height decides: 440x220.
    const bool byWidth = (m_dragEdges & (left | right))
        && (!(m_dragEdges & (top | bottom)) || std::abs(width - m_pressGeometry.width()) >= std::abs(height - m_pressGeometry.height()) * aspect);
    if (byWidth)
        height = width / aspect;
    else
        width = height * aspect;
    // Both sides take the minimum together, as limiting one alone would distort the proportions.
    // Pulling past the opposite edge gives a negative size and ends here too.
    if (width < m_minimumContentSize.width() || height < m_minimumContentSize.height()) {
        width = m_minimumContentSize.width();
        height = m_minimumContentSize.height();
    }
    QRect target(m_pressGeometry.topLeft(), QSize(int(std::lround(width)), int(std::lround(height))));
    // Keeps the opposite edge still. QRect::right() is inclusive: a start at x = 100 with width
    // 400 has right 499, and a new width of 460 then puts x at 40.
    if (m_dragEdges & left)
        target.moveRight(m_pressGeometry.right());
    if (m_dragEdges & top)
        target.moveBottom(m_pressGeometry.bottom());
    m_placement.placeFloating(this, target);
}

void PinnedScreenshotWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const bool resized = m_dragEdges != none;
    m_dragEdges = none;
    m_moving = false;
    if (resized) {
        // The quick copy may already match the window's size, so paintEvent would keep it;
        // dropping it forces a smooth one.
        m_scaled = {};
        update();
        // The end of a live resize is reported once.
        reportFrame();
    }
}

void PinnedScreenshotWindow::wheelEvent(QWheelEvent* event)
{
    // One usual wheel notch is 120. Smaller deltas divide to 0 and are dropped, not added up.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0)
        return;
    const double opacity = std::clamp(windowOpacity() + steps * opacityStep, minimumOpacity, 1.0);
    // Rounding to tenths keeps repeated steps from drifting. Three notches down from 0.3 reach 0.0
    // and are held at minimumOpacity.
    setWindowOpacity(std::round(opacity * 10) / 10);
    event->accept();
}
