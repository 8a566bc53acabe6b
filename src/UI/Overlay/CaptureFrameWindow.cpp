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
        const QRect outer = QRect(int(stroke.left()), int(stroke.top()), int(stroke.width()), int(stroke.height()))
                                .adjusted(-half, -half, half, half);
        const QRect inner = outer.adjusted(2 * half, 2 * half, -2 * half, -2 * half);
        m_originOnScreen = outer.topLeft();
        setGeometry(outer.translated(screen.topLeft()));
        setMask(QRegion(outer).subtracted(QRegion(inner)).translated(-m_originOnScreen));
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
    CaptureOverlayStyle::drawSelectionBorder(painter, m_selectionFrame, m_strokeWidth);
}
