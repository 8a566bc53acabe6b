/*
 * Paints a scaled image on a rounded card and masks the window to that card. setImage() stores the
 * image and schedules a repaint, while imageRect() works out the target from the current size each
 * time, so neither a new image nor a resize leaves a stale rectangle behind.
 */
#include "UI/Scrolling/ScrollingCapturePreviewWindow.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <cmath>

namespace {

constexpr double cornerRadius = 10;
constexpr int inset = 5;

QPainterPath card(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, cornerRadius, cornerRadius);
    return path;
}

}  // namespace

ScrollingCapturePreviewWindow::ScrollingCapturePreviewWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint
                           | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("scrollingCapturePreviewWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void ScrollingCapturePreviewWindow::setImage(const QImage& image)
{
    // QImage shares its pixels implicitly, so this does not copy them.
    m_image = image;
    update();
}

QRect ScrollingCapturePreviewWindow::imageRect() const
{
    const QRect box = rect().adjusted(inset, inset, -inset, -inset);
    // A window of 10 units or less in either direction has no room inside the inset.
    if (m_image.isNull() || box.isEmpty())
        return {};
    const QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(box.size()), Qt::KeepAspectRatio);
    // A very tall image can round to no width at all: 200 x 200000 in a box 200 x 400 scales to
    // 0.4 x 400, and is still drawn 1 wide.
    const int width = std::max(1, int(std::lround(fitted.width())));
    const int height = std::max(1, int(std::lround(fitted.height())));
    return QRect(box.x() + (box.width() - width) / 2, box.y(), width, height);
}

void ScrollingCapturePreviewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The mask depends on the size, so it is cut again at each resize.
    setMask(QRegion(card(QRectF(rect())).toFillPolygon().toPolygon()));
}

void ScrollingCapturePreviewWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Opaque: without a compositor anything translucent would show black.
    painter.fillPath(card(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)), QColor(38, 38, 40));
    // The half-unit inset centres the 1-wide pen on the edge pixels, so the line is not cut in
    // half by the window's border.
    painter.strokePath(card(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)), QPen(QColor(255, 255, 255, 46), 1));
    const QRect target = imageRect();
    if (target.isValid()) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawImage(target, m_image);
        painter.setPen(QPen(QColor(255, 255, 255, 70), 1));
        painter.drawRect(QRectF(target).adjusted(-0.5, -0.5, 0.5, 0.5));
    }
}
