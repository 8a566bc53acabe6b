/*
 * Covers one monitor with its frozen image and lets the pointer choose a window on it. A mouse
 * move asks the windowAtRoot callback what lies under the pointer and keeps the answer as the
 * highlight, which painting leaves undimmed. A left press emits picked with the highlight; a right
 * press or Escape emits cancelled. Neither closes the widget here: that is up to whoever listens.
 */
#include "UI/Overlay/WindowPickerWindow.h"

#include "UI/WindowPlacement.h"

#include "Capture/Overlay/CaptureOverlayStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

WindowPickerWindow::WindowPickerWindow(const WindowPlacement& placement, const Screen& screen,
                                       const std::optional<FrozenScreenFrame>& backdrop)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint)
    , m_screen(screen)
{
    setObjectName(QStringLiteral("windowPickerWindow"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    placement.coverMonitor(this, QRect(int(screen.frame.left()), int(screen.frame.top()),
                                       int(screen.frame.width()), int(screen.frame.height())));
    // Without a usable image m_backdrop stays null and paintEvent fills with plain dark grey
    // instead.
    if (backdrop && !backdrop->image.isNull()) {
        m_backdrop = QPixmap::fromImage(backdrop->image.convertToFormat(QImage::Format_RGB32));
        m_pixelsPerPoint = backdrop->pointPixelScale;
    }
}

QRect WindowPickerWindow::localRect(const ContentWindow& window) const
{
    // Window frames are in root coordinates: on a monitor starting at x 1920, a frame at x 2000
    // becomes local x 80.
    const QRectF& f = window.frame;
    return QRect(int(f.left()), int(f.top()), int(f.width()), int(f.height())).translated(-geometry().topLeft());
}

void WindowPickerWindow::highlightAt(const QPointF& rootPosition)
{
    const std::optional<ContentWindow> window = windowAtRoot ? windowAtRoot(rootPosition) : std::nullopt;
    // 0 stands for no window, so moving over bare desktop repaints nothing.
    const quint32 oldID = m_highlighted ? m_highlighted->windowID : 0;
    const quint32 newID = window ? window->windowID : 0;
    if (oldID == newID)
        return;
    // Only the two windows' areas change.
    QRegion dirty;
    // The margin takes in the border drawn along the window's edge; without it, bits of the old
    // border could stay behind.
    if (m_highlighted)
        dirty += localRect(*m_highlighted).adjusted(-4, -4, 4, 4);
    if (window)
        dirty += localRect(*window).adjusted(-4, -4, 4, 4);
    m_highlighted = window;
    update(dirty);
}

void WindowPickerWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    if (!m_backdrop.isNull()) {
        const double s = m_pixelsPerPoint;
        // The source is in image pixels: at scale 2, an exposed 200 by 100 area at (100, 50) reads
        // 400 by 200 pixels from (200, 100).
        painter.drawPixmap(QRectF(exposed), m_backdrop, QRectF(exposed.x() * s, exposed.y() * s, exposed.width() * s, exposed.height() * s));
    } else {
        painter.fillRect(exposed, QColor(40, 40, 40));
    }
    QRegion dimmed(rect());
    if (m_highlighted) {
        const QRect window = localRect(*m_highlighted).intersected(rect());
        dimmed -= window;
    }
    for (const QRect& part : dimmed)
        painter.fillRect(part, CaptureOverlayStyle::outerMaskColor());
    if (m_highlighted) {
        const QRect window = localRect(*m_highlighted);
        const QRectF outline(window.x(), window.y(), window.width(), window.height());
        CaptureOverlayStyle::drawSelectionBorder(painter, outline, 3);
    }
}

void WindowPickerWindow::mouseMoveEvent(QMouseEvent* event)
{
    highlightAt(event->globalPosition());
}

void WindowPickerWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        emit cancelled();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Look again at the press position, so that a click without a move before it still picks the
    // window under it.
    highlightAt(event->globalPosition());
    if (m_highlighted)
        emit picked(*m_highlighted);
}

void WindowPickerWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        emit cancelled();
        return;
    }
    QWidget::keyPressEvent(event);
}
