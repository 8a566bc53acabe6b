/*
 * Draws an icon-only button whose background and tint are chosen afresh at each paint from the
 * hover and pressed state, so that the icon's name is all it stores.
 */
#include "UI/Recording/VideoThumbnailActionButton.h"

#include "UI/Overlay/SymbolImage.h"
#include "Utilities/L10n.h"

#include <QPainter>
#include <QPainterPath>

VideoThumbnailActionButton::VideoThumbnailActionButton(const QString& icon, const char* label, QWidget* parent)
    : HoverTrackingButton(parent)
    , m_icon(icon)
{
    setObjectName(icon);
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    const QString text = L10n::translated(QString::fromUtf8(label));
    setToolTip(text);
    setAccessibleName(text);
}

void VideoThumbnailActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A pressed button counts as hovered, so it stays highlighted while it is held down.
    const bool hovered = isHovered() || isDown();
    if (hovered) {
        QPainterPath square;
        square.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(square, QColor(0, 0, 0, 26));
    }
    const QColor tint = hovered ? QColor(20, 20, 22) : QColor(20, 20, 22, 150);
    const QPixmap symbol = SymbolImage::pixmap(m_icon, 15, tint, devicePixelRatioF());
    // The size in points, not pixels: a symbol 15 points wide starts at (28 - 15) / 2 = 6.5,
    // whatever the screen's scale.
    const QSizeF size = symbol.deviceIndependentSize();
    painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), symbol);
}
