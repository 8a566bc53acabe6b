/*
 * Paints a white round or capsule-shaped button by hand on top of QAbstractButton, which supplies
 * the click handling. The kind given to the constructor fixes the size and decides whether
 * paintEvent draws a symbol or a centred title.
 */
#include "UI/QuickAccess/ThumbnailOverlayButton.h"

#include "UI/History/HistorySymbols.h"

#include <QPainter>
#include <QPainterPath>

ThumbnailOverlayButton::ThumbnailOverlayButton(Kind kind, const QString& symbolOrTitle, QWidget* parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_symbolOrTitle(symbolOrTitle)
{
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    if (kind == Kind::corner) {
        setFixedSize(28, 28);
    } else {
        setFixedSize(68, 32);
        setText(symbolOrTitle);
    }
}

void ThumbnailOverlayButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill(Qt::white);
    fill.setAlphaF(underMouse() ? 1.0 : 0.88);
    painter.setBrush(fill);
    // Half a pixel is taken off each side so that the antialiased edge stays inside the widget and
    // is not clipped.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_kind == Kind::corner) {
        painter.drawEllipse(area);
        HistorySymbols::icon(m_symbolOrTitle, Qt::black).paint(&painter, rect().adjusted(6, 6, -6, -6));
        return;
    }
    painter.drawRoundedRect(area, area.height() / 2, area.height() / 2);
    QFont font = painter.font();
    font.setPointSizeF(11);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter, m_symbolOrTitle);
}

void ThumbnailOverlayButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    // The fill depends on underMouse(), so entering and leaving must each ask for a repaint.
    update();
}

void ThumbnailOverlayButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    update();
}
