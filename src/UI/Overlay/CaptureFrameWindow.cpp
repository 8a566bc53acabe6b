#include "UI/Overlay/CaptureFrameWindow.h"

#include "Capture/Overlay/CaptureOverlayStyle.h"

#include <QPainter>
#include <QRegion>

#include <cmath>

CaptureFrameWindow::CaptureFrameWindow(const QRectF& screenFrame, const QRectF& selectionFrame, double strokeWidth,
                                       bool compositing)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint
                           | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus)
    , m_selectionFrame(selectionFrame.normalized().translated(-screenFrame.left(), -screenFrame.top()))
    , m_strokeWidth(strokeWidth)
    , m_compositing(compositing)
{
    setObjectName(QStringLiteral("captureFrameWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground, compositing);
    const QRect screen(int(screenFrame.left()), int(screenFrame.top()), int(screenFrame.width()),
                       int(screenFrame.height()));
    if (!compositing) {
        const QRectF stroke = CaptureOverlayStyle::borderStrokeRect(m_selectionFrame, strokeWidth);
        const int half = int(std::ceil(strokeWidth / 2));
        const QRect border = QRect(int(stroke.left()), int(stroke.top()), int(stroke.width()), int(stroke.height()))
                                 .adjusted(-half, -half, half, half);
        const QRect inner = border.adjusted(2 * half, 2 * half, -2 * half, -2 * half);
        const QRegion ring = QRegion(border).subtracted(QRegion(inner));
        // The window keeps to its monitor: a compositor that places windows pushes one that reaches past the
        // monitor's edge back onto it, and the border with it into the region. A region that fills its monitor
        // leaves none of the border on it, and the window as it is (its shape may not be empty).
        const QRect monitor(QPoint(0, 0), screen.size());
        const QRect outer = ring.intersects(monitor) ? border.intersected(monitor) : border;
        m_originOnScreen = outer.topLeft();
        m_border = border;
        m_borderHalf = half;
        setGeometry(outer.translated(screen.topLeft()));
        setMask(ring.intersected(outer).translated(-m_originOnScreen));
    } else {
        setGeometry(screen);
    }
}

void CaptureFrameWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Where a mask shapes only a window's input (Wayland), what is drawn outside it still shows: the border's glow
    // would reach into a region cut out of the mask.
    if (!mask().isEmpty())
        painter.setClipRegion(mask());
    painter.translate(-m_originOnScreen);
    if (m_compositing) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        CaptureOverlayStyle::drawMask(painter, QRectF(0, 0, width(), height()), m_selectionFrame);
    }
    if (!m_compositing) {
        // The window is shaped to the border: its outer half light, its inner half dark.
        painter.fillRect(m_border, Qt::white);
        painter.fillRect(m_border.adjusted(m_borderHalf, m_borderHalf, -m_borderHalf, -m_borderHalf),
                         QColor(0x1c, 0x1c, 0x1e));
        return;
    }
    CaptureOverlayStyle::drawSelectionBorder(painter, m_selectionFrame, m_strokeWidth);
}
